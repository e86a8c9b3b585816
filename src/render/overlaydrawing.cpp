/*
 * Draws field lines, arrowheads and equipotentials as hard-edged pixels on a Surface. Both layer
 * functions clear the picture square to white and then send their lines through drawPolyline,
 * which rounds vertices to pixels and leaves the stepping to Surface::line. An arrow becomes three
 * grid points in arrowHead, which fillTriangle tests pixel by pixel and then outlines with
 * drawPolyline. Later drawing overwrites earlier drawing, and the surface's pen keeps the last
 * colour used.
 */
#include "render/overlaydrawing.h"

#include "field/fieldstate.h"
#include "platform/rounding.h"

#include <algorithm>
#include <cmath>

namespace zorvane::render {

using fieldlines::Point;

// An arrow at (10, 10) with direction (1, 0) has across = (0, 1) and base (7, 10), so its corners
// are (14, 10), (7, 13) and (7, 7). The offsets scale with the direction's length: the constants
// are grid distances only for a unit vector.
std::array<Point, 3> arrowHead(const fieldlines::Arrow& arrow)
{
    const fieldlines::Vec2 d = arrow.direction;
    const fieldlines::Vec2 across{-d.y, d.x};
    const Point base = arrow.at - kArrowBehind * d;
    return {arrow.at + kArrowAhead * d, base + kArrowHalfWidth * across, base - kArrowHalfWidth * across};
}

namespace {
// The pixel of a grid point: (round(x), round(y)), ties to even.
struct Pixel {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend constexpr bool operator==(Pixel, Pixel) = default;
};

Pixel pixelOf(Point p)
{
    return {platform::low32(platform::roundToInt64(p.x)), platform::low32(platform::roundToInt64(p.y))};
}
} // namespace

void drawPolyline(Surface& surface, std::span<const Point> points, ColourValue colour)
{
    if (points.empty())
        return;
    surface.setPenColour(colour);
    Pixel previous = pixelOf(points.front());
    for (const Point& p : points.subspan(1)) {
        const Pixel next = pixelOf(p);
        if (next == previous)
            continue;
        surface.line(previous.x, previous.y, next.x, next.y);
        previous = next;
    }
    // Each line() leaves out its end, which the next one draws as its start, so only the last
    // vertex still lacks its pixel. A polyline that rounds to one pixel shows as a dot through
    // this call alone.
    surface.setPixel(previous.x, previous.y, colour);
}

void fillTriangle(Surface& surface, const std::array<Point, 3>& corners, ColourValue colour)
{
    const auto [left, right] = std::minmax({corners[0].x, corners[1].x, corners[2].x});
    const auto [top, bottom] = std::minmax({corners[0].y, corners[1].y, corners[2].y});
    // Which side of edge a -> b the point p lies on.
    const auto side = [](Point a, Point b, Point p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
    constexpr double kEdge = 1e-9; // points on an edge count as inside
    for (auto x = static_cast<std::int32_t>(std::ceil(left)); x <= static_cast<std::int32_t>(std::floor(right)); ++x) {
        for (auto y = static_cast<std::int32_t>(std::ceil(top)); y <= static_cast<std::int32_t>(std::floor(bottom));
             ++y) {
            const Point p{static_cast<double>(x), static_cast<double>(y)};
            const double s0 = side(corners[0], corners[1], p);
            const double s1 = side(corners[1], corners[2], p);
            const double s2 = side(corners[2], corners[0], p);
            // The corners may turn either way, so a point is inside when its three signs agree,
            // whichever sign that is.
            const bool allAbove = s0 >= -kEdge && s1 >= -kEdge && s2 >= -kEdge;
            const bool allBelow = s0 <= kEdge && s1 <= kEdge && s2 <= kEdge;
            if (allAbove || allBelow)
                surface.setPixel(x, y, colour);
        }
    }
    // The outline lets a sliver that contains no grid point still show.
    const std::array<Point, 4> outline{corners[0], corners[1], corners[2], corners[0]};
    drawPolyline(surface, outline, colour);
}

void drawFieldLines(Surface& layer, std::span<const fieldlines::FieldLine> lines)
{
    layer.fillRect(0, 0, field::kPictureSize, field::kPictureSize, kWhite);
    for (const fieldlines::FieldLine& line : lines) {
        drawPolyline(layer, line.points, kFieldLineColour);
        for (const fieldlines::Arrow& arrow : line.arrows)
            fillTriangle(layer, arrowHead(arrow), kFieldLineColour);
    }
}

void drawEquipotentials(Surface& layer, std::span<const fieldlines::Equipotential> lines)
{
    layer.fillRect(0, 0, field::kPictureSize, field::kPictureSize, kWhite);
    for (const fieldlines::Equipotential& line : lines)
        drawPolyline(layer, line.points, kEquipotentialColour);
}

} // namespace zorvane::render
