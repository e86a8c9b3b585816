#pragma once

#include "field/fieldstate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace zorvane::fieldlines {

// A point or a vector in grid coordinates: the cell (i, j) is the point (i, j),
// x along the columns, y along the rows (downward in the picture).
struct Vec2 {
    double x = 0;
    double y = 0;

    friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vec2 operator*(double s, Vec2 a) { return {s * a.x, s * a.y}; }
    friend constexpr bool operator==(Vec2 a, Vec2 b) = default;
};
using Point = Vec2;

constexpr double dot(Vec2 a, Vec2 b)
{
    return a.x * b.x + a.y * b.y;
}

// Lengths here stay far below the square root of the largest double.
inline double length(Vec2 a)
{
    return std::sqrt(dot(a, a));
}

inline double polylineLength(const std::vector<Point>& points)
{
    double total = 0;
    for (std::size_t k = 1; k < points.size(); ++k)
        total += length(points[k] - points[k - 1]);
    return total;
}

// A rectangle in grid coordinates, left..right by top..bottom (y growing downward):
// a text's box that the labels keep clear of.
struct Box {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    constexpr bool overlaps(const Box& b) const
    {
        return left < b.right && b.left < right && top < b.bottom && b.top < bottom;
    }
    friend constexpr bool operator==(const Box&, const Box&) = default;
};

// The window of a computation: columns 0..bndx and rows 0..bndy, both inclusive, as
// the window sliders give them (held to 0..500). As a region of the plane it is the
// rectangle [0, bndx] x [0, bndy].
struct Window {
    std::int32_t bndx = field::kLastCell;
    std::int32_t bndy = field::kLastCell;

    std::int32_t lastColumn() const { return std::clamp(bndx, 0, field::kLastCell); }
    std::int32_t lastRow() const { return std::clamp(bndy, 0, field::kLastCell); }
    bool contains(Point p) const { return p.x >= 0 && p.y >= 0 && p.x <= lastColumn() && p.y <= lastRow(); }
};

} // namespace zorvane::fieldlines
