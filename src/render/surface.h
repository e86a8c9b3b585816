#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace zorvane::render {

// A colour value: blue * 65536 + green * 256 + red. A surface shows a value by its
// low 24 bits, so the field image's carries at object cells (values outside
// 0..0xFFFFFF) show as the colour those bits give.
using ColourValue = std::int32_t;

inline constexpr ColourValue kWhite = 0xFFFFFF;
inline constexpr ColourValue kYellow = 0x00FFFF;
inline constexpr ColourValue kAqua = 0xFFFF00;
inline constexpr ColourValue kLime = 0x00FF00;
inline constexpr ColourValue kSkyBlue = 0xF0CAA6;
// The windows' button-face background, which the picture's see-through pixels show.
inline constexpr ColourValue kButtonFace = 0xF0F0F0;

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

constexpr Rgb toRgb(ColourValue v)
{
    const auto u = static_cast<std::uint32_t>(v);
    return {static_cast<std::uint8_t>(u & 255u), static_cast<std::uint8_t>((u >> 8) & 255u),
            static_cast<std::uint8_t>((u >> 16) & 255u)};
}

// A pixel as 32-bit images hold it, 0xFFRRGGBB (opaque), from the value's low 24
// bits, and back.
constexpr std::uint32_t toArgb32(ColourValue v)
{
    const auto u = static_cast<std::uint32_t>(v);
    return 0xFF000000u | (u & 0xFFu) << 16 | (u & 0xFF00u) | (u >> 16 & 0xFFu);
}

constexpr ColourValue fromArgb32(std::uint32_t p)
{
    return static_cast<ColourValue>((p & 0xFFu) << 16 | (p & 0xFF00u) | (p >> 16 & 0xFFu));
}

constexpr ColourValue shown(ColourValue v)
{
    return static_cast<ColourValue>(static_cast<std::uint32_t>(v) & 0xFFFFFFu);
}

// How styledTextOut writes a text: at a pixel size of the picture's font (10: its
// 11-pixel line, the names' size at 500 pixels), in `colour`, and either over its box
// filled white (as textOut) or, outlined, with no box but a ring of `outline`
// `outlineWidth` pixels wide round every letter. Letters and ring are not smoothed:
// only their two colours are written.
struct TextStyle {
    int pixelSize = 10;
    ColourValue colour = kLime;
    bool outlined = false;
    ColourValue outline = 0x000000;
    int outlineWidth = 1;
};
// A drawing surface: a picture layer (500 x 500) or a legend image (80 x 80).
// Coordinates are (column, row), row 0 at the top; whatever falls outside the
// surface is left out, never an error.
class Surface {
public:
    virtual ~Surface() = default;

    virtual int width() const = 0;
    virtual int height() const = 0;

    // Columns left..right-1 and rows top..bottom-1: the right and bottom edges are
    // left out, so (0, 0)-(500, 500) is the whole 500 x 500 picture.
    virtual void fillRect(int left, int top, int right, int bottom, ColourValue colour) = 0;
    virtual void setPixel(int x, int y, ColourValue colour) = 0;
    // The colour shown at (x, y), 0..0xFFFFFF; white outside the surface.
    virtual ColourValue pixel(int x, int y) const = 0;
    // Writes UTF-8 text in the font colour with the top-left corner of its text box
    // at (x, y); the box is filled white first, hiding what lay beneath it.
    virtual void textOut(int x, int y, std::string_view utf8) = 0;
    // The text in a style; a surface that has only the one font writes it as textOut
    // does, in the style's colour.
    virtual void styledTextOut(int x, int y, std::string_view utf8, const TextStyle& style);
    // Shows the surface's present state at once, while a long drawing goes on.
    virtual void repaintNow() {}

    // Many pixels in one call, for the drawings that cover the whole picture: each
    // is what setPixel() and pixel() would do pixel by pixel, which a surface may do
    // faster. setColumn writes colours[k] at (x, top + k); setRow writes colours[k]
    // at (k, y); readRow reads (k, y) into out[k].
    virtual void setColumn(int x, int top, std::span<const ColourValue> colours);
    virtual void setRow(int y, std::span<const ColourValue> colours);
    virtual void readRow(int y, std::span<ColourValue> out) const;

    void setPenColour(ColourValue colour) { m_pen = colour; }
    void setFontColour(ColourValue colour) { m_font = colour; }
    ColourValue penColour() const { return m_pen; }
    ColourValue fontColour() const { return m_font; }

    // A solid one-pixel line in the pen colour from (x0, y0) toward (x1, y1), the end
    // point itself left out (so a line to its own start draws nothing). Integer
    // line stepping: one pixel per step along the longer axis (x when both are
    // equal); on the other axis the exact position rounded to the nearest pixel,
    // halves toward the start. Only the part inside the surface is visited, so a far
    // end point costs nothing.
    void line(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);

protected:
    // The surfaces' one clipping: whether (x, y) lies on a width x height surface,
    // and the part of a rectangle that does (never inverted: right >= left and
    // bottom >= top, so an empty part is walked zero times).
    struct Area {
        int left;
        int top;
        int right;
        int bottom;
    };
    static constexpr bool inside(int x, int y, int width, int height)
    {
        return x >= 0 && y >= 0 && x < width && y < height;
    }
    static constexpr Area clipped(int left, int top, int right, int bottom, int width, int height)
    {
        const int l = left > 0 ? left : 0;
        const int t = top > 0 ? top : 0;
        const int r = right < width ? right : width;
        const int b = bottom < height ? bottom : height;
        return {l, t, r > l ? r : l, b > t ? b : t};
    }

private:
    ColourValue m_pen = 0;
    ColourValue m_font = 0;
};

} // namespace zorvane::render
