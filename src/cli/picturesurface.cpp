#include "cli/picturesurface.h"

#include "cli/textpainter.h"

#include <mutex>

namespace zorvane::cli {

void PictureSurface::textOut(int x, int y, std::string_view utf8)
{
    // One painter for the process, and files are drawn side by side.
    static std::mutex painting;
    const std::lock_guard lock(painting);
    if (TextPainter* painter = textPainter(m_textError)) {
        painter->textOut(pixels(), width(), height(), x, y, utf8, fontColour());
        if (m_fontWarning.empty())
            m_fontWarning = painter->missingFonts();
    }
}

void PictureSurface::styledTextOut(int x, int y, std::string_view utf8, const render::TextStyle& style)
{
    if (TextPainter* painter = textPainter(m_textError)) {
        painter->styledTextOut(pixels(), width(), height(), x, y, utf8, style);
        if (m_fontWarning.empty())
            m_fontWarning = painter->missingFonts();
    }
}

} // namespace zorvane::cli
