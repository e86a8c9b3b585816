#pragma once

#include "fieldlines/equipotentials.h"
#include "fieldlines/fieldlines.h"
#include "render/surface.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace zorvane::render {

// An overlay drawn smooth (anti-aliased): per pixel a colour with its opacity, as
// premultiplied 0xAARRGGBB (the layout of Qt's ARGB32_Premultiplied images), laid
// over the picture by composeOver. Unlike the picture layers it has no see-through
// colour: what it does not cover is transparent, white included.
class OverlayLayer {
public:
    OverlayLayer(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    void clear();
    // Clears rows first..last.
    void clearRows(int first, int last);
    // Paints `colour` at opacity `alpha` (0..1) over what the pixel holds; outside
    // the layer nothing.
    void paint(int x, int y, ColourValue colour, double alpha);
    // The same at pixel index = y * width + x, which must lie in the layer.
    void paintAt(std::size_t index, ColourValue colour, double alpha);
    std::uint32_t premultiplied(int x, int y) const
    {
        return m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)];
    }
    const std::uint32_t* pixels() const { return m_pixels.data(); }

private:
    int m_width;
    int m_height;
    std::vector<std::uint32_t> m_pixels;
};

// Lays the layer over the surface's pixels: each becomes colour * alpha + pixel *
// (1 - alpha), rounded per channel.
void composeOver(const OverlayLayer& layer, Surface& picture);

// The picture layers' rule for one layer laid on a finished picture: its non-white
// pixels cover the picture's.
void coverWith(const Surface& layer, Surface& picture);

// How much of each pixel a drawing covers (0..1), the greater where two parts of
// one drawing meet, so that joins and crossings do not darken. One may hold only
// the rows firstRow..lastRow of the picture (a band): what falls outside them is
// left out.
class Coverage {
public:
    Coverage(int width, int height);
    Coverage(int width, int height, int firstRow, int lastRow);
    // A line one pixel wide along the segment: 1 - the distance from the pixel's
    // centre (its grid point) to the segment, where positive.
    void segment(fieldlines::Point a, fieldlines::Point b);
    void polyline(std::span<const fieldlines::Point> points);
    // The triangle, its edges softened over a pixel.
    void triangle(const std::array<fieldlines::Point, 3>& corners);
    void set(int x, int y, double value);
    // Paints the covered pixels in `colour` and clears the coverage.
    void paintInto(OverlayLayer& layer, ColourValue colour);

private:
    void put(std::size_t k, double value);

    int m_width;
    int m_height;
    int m_firstRow;
    int m_lastRow;
    std::vector<float> m_values;
    std::vector<std::uint32_t> m_touched;
};

// A level's text in a small built-in font (digits, '-', '+', '.', 'e'; 5 x 7 pixels
// a character, 6 apart), centred at (x, y): the glyphs and a one-pixel halo round
// them, into the two coverages.
void levelTextCoverage(std::string_view text, fieldlines::Point centre, Coverage& glyphs, Coverage& halo);

// The field lines smooth: every line and its arrowheads in kFieldLineColour.
// Clears the layer first. The layer is drawn in bands of rows shared among the
// pool's threads; each pixel is the same whichever band or thread drew it.
void drawFieldLinesSmooth(OverlayLayer& layer, std::span<const fieldlines::FieldLine> lines);
// The equipotentials smooth: every line in kEquipotentialColour, then each level's
// label, black on a white halo. Clears the layer first.
void drawEquipotentialsSmooth(OverlayLayer& layer, const fieldlines::Equipotentials& levels);

} // namespace zorvane::render
