#include "fieldlines/placedcurves.h"

#include "fieldlines/fieldmodel.h"
#include "fieldlines/marchingsquares.h"
#include "fieldlines/potentialgrid.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numeric>
#include <string>
#include <unordered_map>
#include <version>

namespace zorvane::fieldlines {

namespace {

using detail::kBottom;
using detail::kLeft;
using detail::kRight;
using detail::kSquareCases;
using detail::kTop;
using detail::SquareCase;

constexpr int kSize = PotentialGrid::kSize;

bool isObjectPoint(const Sources& sources, Point p)
{
    const auto points = sources.objectPoints(); // sorted by x, then y
    return std::binary_search(points.begin(), points.end(), p,
                              [](const Point& a, const Point& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
}

// Phi at the grid's corners, each summed once when first asked; NaN at an object's.
class Corners {
public:
    explicit Corners(const Sources& sources) : m_sources(sources) {}
    double at(int i, int j)
    {
        const auto key = static_cast<std::uint32_t>(i * kSize + j);
        const auto found = m_values.find(key);
        if (found != m_values.end())
            return found->second;
        const Point p{static_cast<double>(i), static_cast<double>(j)};
        double v = isObjectPoint(m_sources, p) ? std::numeric_limits<double>::quiet_NaN() : m_sources.potential(p);
        if (!std::isfinite(v))
            v = std::numeric_limits<double>::quiet_NaN();
        m_values.emplace(key, v);
        return v;
    }

private:
    const Sources& m_sources;
    std::unordered_map<std::uint32_t, double> m_values;
};

struct Square {
    int i = 0;
    int j = 0;
};

// The corners of an edge of a square, in the order its crossing is interpolated:
// top v0-v1, right v1-v2, bottom v3-v2, left v0-v3.
void edgeCorners(Square s, std::uint8_t edge, Point& from, Point& to)
{
    const double i = s.i;
    const double j = s.j;
    switch (edge) {
    case kTop: from = {i, j}; to = {i + 1, j}; break;
    case kRight: from = {i + 1, j}; to = {i + 1, j + 1}; break;
    case kBottom: from = {i, j + 1}; to = {i + 1, j + 1}; break;
    default: from = {i, j}; to = {i, j + 1}; break;
    }
}

// One name per edge of the grid, whichever square it is seen from.
std::uint32_t edgeId(Square s, std::uint8_t edge)
{
    const auto horizontal = [](int i, int j) { return static_cast<std::uint32_t>(2 * (i * kSize + j)); };
    switch (edge) {
    case kTop: return horizontal(s.i, s.j);
    case kBottom: return horizontal(s.i, s.j + 1);
    case kLeft: return horizontal(s.i, s.j) + 1;
    default: return horizontal(s.i + 1, s.j) + 1;
    }
}

// The square across the edge, and the edge as that square names it.
Square across(Square s, std::uint8_t edge, std::uint8_t& theirs)
{
    switch (edge) {
    case kTop: theirs = kBottom; return {s.i, s.j - 1};
    case kBottom: theirs = kTop; return {s.i, s.j + 1};
    case kLeft: theirs = kRight; return {s.i - 1, s.j};
    default: theirs = kLeft; return {s.i + 1, s.j};
    }
}

class Walk {
public:
    Walk(const Sources& sources, const Window& window, double level)
        : m_sources(sources), m_window(window), m_corners(sources), m_level(level)
    {
    }

    // The square's segments for the level; false where it is not walked (outside the
    // window, or with an object at a corner).
    bool segments(Square s, const SquareCase*& sc, std::size_t& above)
    {
        if (s.i < 0 || s.j < 0 || s.i >= m_window.lastColumn() || s.j >= m_window.lastRow())
            return false;
        const std::array<double, 4> c{m_corners.at(s.i, s.j), m_corners.at(s.i + 1, s.j),
                                      m_corners.at(s.i + 1, s.j + 1), m_corners.at(s.i, s.j + 1)};
        unsigned mask = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            if (std::isnan(c[k]))
                return false;
            mask |= (c[k] >= m_level ? 1u : 0u) << k;
        }
        sc = &kSquareCases[mask];
        above = 0;
        if (sc->saddle)
            above = m_sources.potential({s.i + 0.5, s.j + 0.5}) >= m_level ? 1 : 0;
        return true;
    }

    // Where the level crosses the edge, moved along it onto the level.
    Point vertex(Square s, std::uint8_t edge)
    {
        Point p0;
        Point p1;
        edgeCorners(s, edge, p0, p1);
        const double a = m_corners.at(static_cast<int>(p0.x), static_cast<int>(p0.y)) - m_level;
        const double b = m_corners.at(static_cast<int>(p1.x), static_cast<int>(p1.y)) - m_level;
        if (a == 0)
            return p0;
        if (b == 0)
            return p1;
        // Regula falsi (the Illinois form) from the linear crossing, the ends bracketing.
        double t0 = 0;
        double g0 = a;
        double t1 = 1;
        double g1 = b;
        const double tolerance = 1e-13 * (std::fabs(a) + std::fabs(b) + std::fabs(m_level));
        double t = 0;
        int side = 0;
        for (int n = 0; n < 60; ++n) {
            t = (t0 * g1 - t1 * g0) / (g1 - g0);
            const double g = m_sources.potential(p0 + t * (p1 - p0)) - m_level;
            if (!std::isfinite(g) || std::fabs(g) <= tolerance || t1 - t0 < 1e-12)
                break;
            if ((g > 0) == (g0 > 0)) {
                t0 = t;
                g0 = g;
                if (side == -1)
                    g1 /= 2;
                side = -1;
            } else {
                t1 = t;
                g1 = g;
                if (side == 1)
                    g0 /= 2;
                side = 1;
            }
        }
        return p0 + std::clamp(t, 0.0, 1.0) * (p1 - p0);
    }

    // From the square entered across `edge`, the level followed on through the squares
    // (forward: from entries to exits; backward: from exits to entries), each new
    // crossing appended, until it stops or comes to `until`.
    bool follow(Square s, std::uint8_t edge, bool forward, std::uint32_t until, std::vector<Point>& out)
    {
        const std::size_t limit = 2 * static_cast<std::size_t>(kSize) * kSize;
        for (std::size_t n = 0; n < limit; ++n) {
            const SquareCase* sc = nullptr;
            std::size_t above = 0;
            if (!segments(s, sc, above))
                return false;
            std::uint8_t next = 255;
            for (std::size_t k = 0; k < sc->count; ++k) {
                if ((forward ? sc->from[above][k] : sc->to[above][k]) == edge)
                    next = forward ? sc->to[above][k] : sc->from[above][k];
            }
            if (next == 255)
                return false;
            out.push_back(vertex(s, next));
            if (edgeId(s, next) == until)
                return true;
            s = across(s, next, edge);
        }
        return false;
    }

private:
    const Sources& m_sources;
    Window m_window;
    Corners m_corners;
    double m_level;
};

std::string placedLevelText(double level)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3g", level);
    const std::string text = buffer;
    return text == "-0" ? "0" : text;
}

} // namespace

std::optional<PlacedRefusal> placedPointRefusal(const Sources& sources, const Window& window, PlacedPoint p)
{
    if (p.x < 0 || p.y < 0 || p.x >= field::kPictureSize || p.y >= field::kPictureSize)
        return PlacedRefusal::OffPicture;
    if (!window.contains({static_cast<double>(p.x), static_cast<double>(p.y)}))
        return PlacedRefusal::OutsideWindow;
    if (isObjectPoint(sources, {static_cast<double>(p.x), static_cast<double>(p.y)}))
        return PlacedRefusal::OnObject;
    return std::nullopt;
}

Equipotential equipotentialThrough(const Sources& sources, const Window& window, PlacedPoint p)
{
    Equipotential result;
    const Window w{window.lastColumn(), window.lastRow()};
    if (placedPointRefusal(sources, w, p))
        return result;
    const Point at{static_cast<double>(p.x), static_cast<double>(p.y)};
    result.level = sources.potential(at);
    if (!std::isfinite(result.level))
        return result;
    Walk walk(sources, w, result.level);
    // An edge from p to a neighbour below the level: the level crosses it at p itself.
    Square start{};
    std::uint8_t edge = 255;
    const std::array<std::pair<Square, std::uint8_t>, 8> around{{
        {{p.x, p.y}, kTop}, {{p.x, p.y}, kLeft},         // to the right, below
        {{p.x - 1, p.y}, kTop}, {{p.x - 1, p.y}, kRight}, // to the left, below
        {{p.x, p.y - 1}, kBottom}, {{p.x, p.y - 1}, kLeft},
        {{p.x - 1, p.y - 1}, kBottom}, {{p.x - 1, p.y - 1}, kRight},
    }};
    for (const auto& [square, e] : around) {
        const SquareCase* sc = nullptr;
        std::size_t above = 0;
        if (!walk.segments(square, sc, above))
            continue;
        for (std::size_t k = 0; k < sc->count && edge == 255; ++k) {
            if (sc->from[above][k] == e || sc->to[above][k] == e) {
                start = square;
                edge = e;
            }
        }
        if (edge != 255)
            break;
    }
    if (edge == 255)
        return result;
    // The level enters the square after the edge and leaves the one before it.
    std::uint8_t theirs = 0;
    const Square other = across(start, edge, theirs);
    const SquareCase* sc = nullptr;
    std::size_t above = 0;
    (void)walk.segments(start, sc, above);
    bool entersStart = false;
    for (std::size_t k = 0; k < sc->count; ++k)
        entersStart = entersStart || sc->from[above][k] == edge;
    const Square after = entersStart ? start : other;
    const std::uint8_t afterEdge = entersStart ? edge : theirs;
    const Square before = entersStart ? other : start;
    const std::uint8_t beforeEdge = entersStart ? theirs : edge;
    const std::uint32_t id = edgeId(start, edge);

    std::vector<Point> ahead{walk.vertex(start, edge)};
    if (!walk.follow(after, afterEdge, true, id, ahead)) {
        std::vector<Point> back;
        walk.follow(before, beforeEdge, false, id, back);
        std::reverse(back.begin(), back.end());
        back.insert(back.end(), ahead.begin(), ahead.end());
        ahead = std::move(back);
    }
    // Squares that meet at one corner both end at it.
    ahead.erase(std::unique(ahead.begin(), ahead.end()), ahead.end());
    if (ahead.size() >= 2)
        result.points = std::move(ahead);
    return result;
}

std::vector<PlacedEquipotential> equipotentialsThrough(const Sources& sources, const Window& window,
                                                       std::span<const PlacedPoint> points, LabelRoom& room)
{
    std::vector<PlacedEquipotential> out;
    for (const PlacedPoint p : points.first(std::min(points.size(), kMostPlacedCurves))) {
        PlacedEquipotential placed{p, equipotentialThrough(sources, window, p), std::nullopt};
        const std::vector<Point>& line = placed.line.points;
        if (line.empty())
            continue;
        // The arc length of each vertex from p's, along the line either way (round a
        // closed one, the shorter way).
        const Point at{static_cast<double>(p.x), static_cast<double>(p.y)};
        const std::size_t from = static_cast<std::size_t>(std::find(line.begin(), line.end(), at) - line.begin());
        std::vector<double> along(line.size(), 0);
        for (std::size_t k = 1; k < line.size(); ++k)
            along[k] = along[k - 1] + length(line[k] - line[k - 1]);
        const bool closed = line.front() == line.back();
        const double whole = along.back();
        const double origin = from < line.size() ? along[from] : 0;
        std::vector<std::size_t> order(line.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        const auto distance = [&](std::size_t k) {
            const double d = std::fabs(along[k] - origin);
            return closed ? std::min(d, whole - d) : d;
        };
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return std::fabs(distance(a) - kPlacedLabelOffset) < std::fabs(distance(b) - kPlacedLabelOffset);
        });
        const std::string text = placedLevelText(placed.line.level);
        for (const std::size_t k : order) {
            if (room.at(line[k], text)) {
                room.take(line[k], text);
                placed.label = LevelLabel{placed.line.level, line[k], text};
                break;
            }
        }
        out.push_back(std::move(placed));
    }
    return out;
}

} // namespace zorvane::fieldlines
