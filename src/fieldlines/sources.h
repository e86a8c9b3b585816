#pragma once

#include "fieldlines/geometry.h"
#include "objects/objecttable.h"

#include <span>
#include <vector>

namespace zorvane::fieldlines {

// A source of the field: the objects at one point, their strengths summed.
struct Source {
    std::int32_t x = 0;
    std::int32_t y = 0;
    double c = 0; // never 0
};

// The objects as the physics sees them. Objects at the same point act as one source
// of their summed strength; a point whose strengths sum to 0 (or an object with
// c = 0) is no source, but its position still counts as an object's position where
// the overlays keep their distance from objects.
//
//     Phi(p) = sum c / |o - p|              (the potential)
//     F(p)   = sum c (o - p) / |o - p|^3    (the field, F = +grad Phi)
//
// both in double precision, from the objects directly. At a source's own point they
// are not finite.
class Sources {
public:
    explicit Sources(std::span<const objects::Tobiekt> objects);

    std::span<const Source> sources() const { return m_sources; }
    // Every object's position once, sources and strength-0 objects alike, sorted.
    std::span<const Point> objectPoints() const { return m_objectPoints; }
    double largestAbsC() const { return m_largestAbsC; }

    double potential(Point p) const;
    Vec2 field(Point p) const;
    // The field and the squared distance to the nearest source (infinity without
    // sources), in one pass.
    Vec2 field(Point p, double& nearestSquared) const;

private:
    std::vector<Source> m_sources;
    std::vector<Point> m_objectPoints;
    double m_largestAbsC = 0;
    // The sources as arrays padded to whole vectors, for the vectorised sums.
    std::vector<double> m_x;
    std::vector<double> m_y;
    std::vector<double> m_c;
};

} // namespace zorvane::fieldlines
