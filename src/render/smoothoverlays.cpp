#include "render/smoothoverlays.h"

#include "field/fieldstate.h"
#include "pool/pool.h"
#include "render/compose.h"
#include "render/glyphs.h"
#include "render/overlaydrawing.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zorvane::render {

using fieldlines::Point;
using fieldlines::Vec2;

// All words start at zero, which is fully transparent, the same state clear() restores.
OverlayLayer::OverlayLayer(int width, int height)
    : m_width(width), m_height(height), m_pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0)
{
}

void OverlayLayer::clear()
{
    std::fill(m_pixels.begin(), m_pixels.end(), 0u);
}

void OverlayLayer::clearRows(int first, int last)
{
    const auto width = static_cast<std::ptrdiff_t>(m_width);
    std::fill(m_pixels.begin() + first * width, m_pixels.begin() + (last + 1) * width, 0u);
}

void OverlayLayer::paint(int x, int y, ColourValue colour, double alpha)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    paintAt(static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x), colour, alpha);
}

void OverlayLayer::paintAt(std::size_t index, ColourValue colour, double alpha)
{
    if (!(alpha > 0))
        return;
    alpha = std::min(alpha, 1.0);
    const Rgb rgb = toRgb(colour);
    std::uint32_t& p = m_pixels[index];
    const double keep = 1 - alpha;
    const auto channel = [&](int shift, std::uint8_t value) {
        const double below = static_cast<double>((p >> shift) & 255u);
        // Rounded half away from zero, as std::lround rounds (the value is 0..255,
        // so its whole part and the rest are exact), without a call per channel.
        const double v = value * alpha + below * keep;
        auto rounded = static_cast<std::uint32_t>(v);
        rounded += v - static_cast<double>(rounded) >= 0.5 ? 1u : 0u;
        return rounded << shift;
    };
    p = channel(24, 255) | channel(16, rgb.red) | channel(8, rgb.green) | channel(0, rgb.blue);
}

void composeOver(const OverlayLayer& layer, Surface& picture)
{
    const auto width = static_cast<std::size_t>(std::min(layer.width(), picture.width()));
    std::vector<ColourValue> row(static_cast<std::size_t>(picture.width()));
    for (int y = 0; y < std::min(layer.height(), picture.height()); ++y) {
        const std::uint32_t* over = layer.pixels() + static_cast<std::size_t>(y) * static_cast<std::size_t>(layer.width());
        bool any = false;
        // Rows the overlay leaves empty are neither read nor written, which spares most of the
        // work when an overlay is sparse.
        for (std::size_t x = 0; x < width && !any; ++x)
            any = over[x] != 0;
        if (!any)
            continue;
        // The whole picture row is read although only the first `width` pixels may change, because
        // setRow writes all of it back.
        picture.readRow(y, row);
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint32_t p = over[x];
            const std::uint32_t alpha = p >> 24;
            if (alpha == 0)
                continue;
            const Rgb below = toRgb(row[x]);
            // Adding 127 before the division rounds to nearest. Black at alpha 128 over a white
            // channel gives 0 + (255 * 127 + 127) / 255 = 127.
            const auto mix = [&](int shift, std::uint8_t under) {
                // Premultiplied: colour + under * (255 - alpha) / 255.
                const std::uint32_t top = (p >> shift) & 255u;
                return static_cast<std::uint32_t>(top + (under * (255u - alpha) + 127u) / 255u);
            };
            const std::uint32_t red = std::min(mix(16, below.red), 255u);
            const std::uint32_t green = std::min(mix(8, below.green), 255u);
            const std::uint32_t blue = std::min(mix(0, below.blue), 255u);
            // A colour value has blue in its high byte and red in its low one, the reverse of the
            // layer's words.
            row[x] = static_cast<ColourValue>(blue << 16 | green << 8 | red);
        }
        picture.setRow(y, row);
    }
}

void coverWith(const Surface& layer, Surface& picture)
{
    std::vector<ColourValue> row(static_cast<std::size_t>(picture.width()));
    std::vector<ColourValue> over(static_cast<std::size_t>(layer.width()));
    for (int y = 0; y < std::min(layer.height(), picture.height()); ++y) {
        layer.readRow(y, over);
        picture.readRow(y, row);
        // Only the shared width is merged; picture pixels to the right of a narrower layer are
        // written back as they were read.
        for (std::size_t x = 0; x < std::min(row.size(), over.size()); ++x) {
            if (!seeThrough(over[x]))
                row[x] = over[x];
        }
        picture.setRow(y, row);
    }
}

Coverage::Coverage(int width, int height) : Coverage(width, height, 0, height - 1) {}

Coverage::Coverage(int width, int height, int firstRow, int lastRow)
    : m_width(width), m_height(height), m_firstRow(std::max(firstRow, 0)), m_lastRow(std::min(lastRow, height - 1)),
      m_values(static_cast<std::size_t>(width) * static_cast<std::size_t>(std::max(m_lastRow - m_firstRow + 1, 0)),
               0.0f)
{
}

void Coverage::set(int x, int y, double value)
{
    if (x < 0 || y < m_firstRow || x >= m_width || y > m_lastRow)
        return;
    put(static_cast<std::size_t>(y - m_firstRow) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x),
        value);
}

void Coverage::put(std::size_t k, double value)
{
    if (!(value > 0))
        return;
    float& v = m_values[k];
    if (v == 0)
        m_touched.push_back(static_cast<std::uint32_t>(k));
    v = std::max(v, static_cast<float>(std::min(value, 1.0)));
}

void Coverage::segment(Point a, Point b)
{
    const Vec2 ab = b - a;
    const double len2 = fieldlines::dot(ab, ab);
    // A pixel a whole pixel or more beside the segment's box is that far from the
    // segment too, and gets nothing.
    const int left = static_cast<int>(std::floor(std::min(a.x, b.x)));
    const int right = static_cast<int>(std::ceil(std::max(a.x, b.x)));
    const int top = static_cast<int>(std::floor(std::min(a.y, b.y)));
    const int bottom = static_cast<int>(std::ceil(std::max(a.y, b.y)));
    if (right < 0 || bottom < m_firstRow || left >= m_width || top > m_lastRow)
        return;
    const int lastX = std::min(right, m_width - 1);
    for (int y = std::max(top, m_firstRow); y <= std::min(bottom, m_lastRow); ++y) {
        const std::size_t row = static_cast<std::size_t>(y - m_firstRow) * static_cast<std::size_t>(m_width);
        for (int x = std::max(left, 0); x <= lastX; ++x) {
            const Point p{static_cast<double>(x), static_cast<double>(y)};
            // A pixel a pixel or more from the segment's line is as far from the
            // segment: no quotient for those (cross^2 = distance^2 * len2).
            const double cross = (p.x - a.x) * ab.y - (p.y - a.y) * ab.x;
            if (cross * cross >= len2 && len2 > 0)
                continue;
            const double t = len2 > 0 ? std::clamp(fieldlines::dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
            const Vec2 off = p - (a + t * ab);
            const double d2 = fieldlines::dot(off, off);
            // Most of the box lies a pixel or more from the segment, where the
            // coverage would be nothing: no root for those.
            if (d2 < 1)
                put(row + static_cast<std::size_t>(x), 1 - std::sqrt(d2));
        }
    }
}

void Coverage::polyline(std::span<const Point> points)
{
    if (points.size() == 1)
        segment(points[0], points[0]);
    // A segment covers rows floor(its top) .. ceil(its bottom) at most: those that lie
    // wholly outside the rows held are passed over at the cost of a comparison.
    const double above = m_firstRow - 1;
    const double below = m_lastRow + 1;
    for (std::size_t k = 1; k < points.size(); ++k) {
        const Point a = points[k - 1];
        const Point b = points[k];
        if ((a.y < above && b.y < above) || (a.y > below && b.y > below))
            continue;
        segment(a, b);
    }
}

void Coverage::triangle(const std::array<Point, 3>& c)
{
    const auto [left, right] = std::minmax({c[0].x, c[1].x, c[2].x});
    const auto [top, bottom] = std::minmax({c[0].y, c[1].y, c[2].y});
    // Signed distances to the edges, positive inside whichever way the corners turn.
    const double turn = (c[1].x - c[0].x) * (c[2].y - c[0].y) - (c[1].y - c[0].y) * (c[2].x - c[0].x);
    if (turn == 0)
        return;
    const double orientation = turn > 0 ? 1 : -1;
    // The edges' lengths once, not per pixel.
    const std::array<double, 3> lengths{fieldlines::length(c[1] - c[0]), fieldlines::length(c[2] - c[1]),
                                        fieldlines::length(c[0] - c[2])};
    const auto inside = [&](std::size_t edge, Point p) {
        const Point a = c[edge];
        const Vec2 e = c[(edge + 1) % 3] - a;
        return orientation * (e.x * (p.y - a.y) - e.y * (p.x - a.x)) / lengths[edge];
    };
    if (std::ceil(bottom) + 1 < m_firstRow || std::floor(top) - 1 > m_lastRow)
        return;
    for (auto x = static_cast<int>(std::floor(left)) - 1; x <= static_cast<int>(std::ceil(right)) + 1; ++x) {
        for (auto y = static_cast<int>(std::floor(top)) - 1; y <= static_cast<int>(std::ceil(bottom)) + 1; ++y) {
            const Point p{static_cast<double>(x), static_cast<double>(y)};
            const double d = std::min({inside(0, p), inside(1, p), inside(2, p)});
            set(x, y, 0.5 + d);
        }
    }
}

void Coverage::paintInto(OverlayLayer& layer, ColourValue colour)
{
    // Of the layer's size (as every drawing here makes it), a pixel's index is the
    // layer's too, past the rows before those held: no division to find its place.
    const bool sameSize = layer.width() == m_width && layer.height() == m_height;
    const std::size_t origin = static_cast<std::size_t>(m_firstRow) * static_cast<std::size_t>(m_width);
    for (const std::uint32_t k : m_touched) {
        if (sameSize) {
            layer.paintAt(origin + k, colour, m_values[k]);
        } else {
            const auto x = static_cast<int>(k % static_cast<std::uint32_t>(m_width));
            const auto y = static_cast<int>(k / static_cast<std::uint32_t>(m_width)) + m_firstRow;
            layer.paint(x, y, colour, m_values[k]);
        }
        m_values[k] = 0;
    }
    m_touched.clear();
}

namespace {

constexpr double kHaloOpacity = 0.85;

} // namespace

void levelTextCoverage(std::string_view text, Point centre, Coverage& glyphs, Coverage& halo)
{
    const int width = glyphTextWidth(text);
    const int left = static_cast<int>(std::lround(centre.x)) - width / 2;
    const int top = static_cast<int>(std::lround(centre.y)) - kGlyphHeight / 2;
    for (std::size_t n = 0; n < text.size(); ++n) {
        const Glyph* g = glyphOf(text[n]);
        if (!g)
            continue;
        for (int row = 0; row < kGlyphHeight; ++row) {
            for (int column = 0; column < kGlyphWidth; ++column) {
                if (!glyphPixel(*g, column, row))
                    continue;
                const int x = left + static_cast<int>(n) * kGlyphAdvance + column;
                const int y = top + row;
                glyphs.set(x, y, 1);
                for (int dx = -1; dx <= 1; ++dx)
                    for (int dy = -1; dy <= 1; ++dy)
                        halo.set(x + dx, y + dy, kHaloOpacity);
            }
        }
    }
}

namespace {

// Rows per band of a smooth drawing.
constexpr int kBandRows = 16;

// draw(firstRow, lastRow) for the layer's bands of rows, shared among the pool's
// threads, each band cleared first.
template <typename Draw>
void inBands(OverlayLayer& layer, Draw draw)
{
    const int bands = (layer.height() + kBandRows - 1) / kBandRows;
    pool::forEach(bands, [&](int b) {
        const int first = b * kBandRows;
        const int last = std::min(first + kBandRows, layer.height()) - 1;
        layer.clearRows(first, last);
        draw(first, last);
    });
}

} // namespace

void drawFieldLinesSmooth(OverlayLayer& layer, std::span<const fieldlines::FieldLine> lines)
{
    inBands(layer, [&](int first, int last) {
        Coverage coverage(layer.width(), layer.height(), first, last);
        for (const fieldlines::FieldLine& line : lines) {
            coverage.polyline(line.points);
            for (const fieldlines::Arrow& arrow : line.arrows)
                coverage.triangle(arrowHead(arrow));
        }
        coverage.paintInto(layer, kFieldLineColour);
    });
}

void drawEquipotentialsSmooth(OverlayLayer& layer, const fieldlines::Equipotentials& levels)
{
    inBands(layer, [&](int first, int last) {
        Coverage coverage(layer.width(), layer.height(), first, last);
        for (const fieldlines::Equipotential& line : levels.lines)
            coverage.polyline(line.points);
        coverage.paintInto(layer, kEquipotentialColour);
        Coverage halo(layer.width(), layer.height(), first, last);
        for (const fieldlines::LevelLabel& label : levels.labels)
            levelTextCoverage(label.text, label.at, coverage, halo);
        halo.paintInto(layer, kWhite);
        coverage.paintInto(layer, kEquipotentialColour);
    });
}

} // namespace zorvane::render
