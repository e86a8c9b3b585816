#pragma once

#include "render/pixelsurface.h"

#include <string>

namespace zorvane::cli {

// A picture layer of the command line: a render::PixelSurface whose text goes to the
// TextPainter, which draws it exactly as the windows' picture does; so a run that
// draws no names never loads Qt.
class PictureSurface final : public render::PixelSurface {
public:
    using PixelSurface::PixelSurface;

    // When the text cannot be drawn (the painter could not be loaded) the reason is
    // kept in textError() and the surface is left as it was.
    void textOut(int x, int y, std::string_view utf8) override;
    void styledTextOut(int x, int y, std::string_view utf8, const render::TextStyle& style) override;

    const std::string& textError() const { return m_textError; }
    // Set once text was drawn that cannot show as letters (TextPainter::missingFonts).
    const std::string& fontWarning() const { return m_fontWarning; }

private:
    std::string m_textError;
    std::string m_fontWarning;
};

} // namespace zorvane::cli
