#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The labels' small built-in font (the equipotentials' levels, the potential map's
// legend): the characters of a number as printf's %g writes it, 5 x 7 pixels each,
// kGlyphAdvance apart. Built in so that every front end writes the same pixels.
namespace zorvane::render {

// A row a byte, the leftmost column in bit 4.
struct Glyph {
    char c;
    std::array<std::uint8_t, 7> rows;
};
inline constexpr std::array<Glyph, 14> kGlyphs{{
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1E, 0x01, 0x01, 0x0E, 0x01, 0x01, 0x1E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'-', {0x00, 0x00, 0x00, 0x0E, 0x00, 0x00, 0x00}},
    {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {'e', {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E}},
}};
inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;
inline constexpr int kGlyphAdvance = 6;

// The glyph of c; nullptr for a character the font lacks (drawn as a gap).
constexpr const Glyph* glyphOf(char c)
{
    for (const Glyph& g : kGlyphs) {
        if (g.c == c)
            return &g;
    }
    return nullptr;
}

// Whether the glyph's pixel (column, row) is set.
constexpr bool glyphPixel(const Glyph& g, int column, int row)
{
    return (g.rows[static_cast<std::size_t>(row)] >> (kGlyphWidth - 1 - column) & 1u) != 0;
}

// A text's width in the font's pixels: its advances less the gap after the last.
constexpr int glyphTextWidth(std::string_view text)
{
    return text.empty() ? 0 : static_cast<int>(text.size()) * kGlyphAdvance - 1;
}

} // namespace zorvane::render
