#pragma once

#include "render/surface.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zorvane::cli {

// Writes a name onto a picture of 0xFFRRGGBB pixels, row by row, as the windows'
// picture does (qt::drawPictureText: the picture font, its box filled white, the
// letters in `colour`). Qt's font machinery is large to load and slow to start, so
// the painter lives in a module that a run loads only when it draws names.
class TextPainter {
public:
    virtual ~TextPainter() = default;
    virtual void textOut(std::uint32_t* pixels, int width, int height, int x, int y, std::string_view utf8,
                         render::ColourValue colour) = 0;
    // The same in a style (qt::drawStyledPictureText).
    virtual void styledTextOut(std::uint32_t* pixels, int width, int height, int x, int y, std::string_view utf8,
                               const render::TextStyle& style) = 0;
    // Why the text drawn cannot show as letters (no font is installed: every letter
    // is an empty box), or empty.
    virtual std::string missingFonts() = 0;
};

// The painter: the one given to useTextPainter, or else the module's, loaded on the
// first call from beside the program (the build folder) or from the library folder
// it is installed to. nullptr when it cannot be loaded, with `error` naming every
// place tried and why each failed.
TextPainter* textPainter(std::string& error);

// For programs that link the painter in (the tests): use it instead of the module.
void useTextPainter(TextPainter* painter);

// The module's entry point, looked up by this name.
inline constexpr const char* kTextPainterEntry = "zorvane_render_text_painter";
using TextPainterEntry = TextPainter* (*)();

} // namespace zorvane::cli
