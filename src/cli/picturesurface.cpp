#include "cli/picturesurface.h"

#include "cli/textpainter.h"

namespace zorvane::cli {

void PictureSurface::textOut(int x, int y, std::string_view utf8)
{
    if (TextPainter* painter = textPainter(m_textError)) {
        painter->textOut(pixels(), width(), height(), x, y, utf8, fontColour());
        if (m_fontWarning.empty())
            m_fontWarning = painter->missingFonts();
    }
}

} // namespace zorvane::cli
