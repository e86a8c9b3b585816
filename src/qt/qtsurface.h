#pragma once

#include "render/surface.h"

#include <QFont>
#include <QImage>

namespace zorvane::qt {

// A surface on a QImage (RGB, 32 bits a pixel), white when made. Names are written
// with the picture's default font: DejaVu Sans at an 11-pixel line height, close to
// an 8-point sans serif at 96 dpi, without anti-aliasing so a name has only its
// colour and white. The text box is the text's advance width by the font's line
// height, its top-left corner at the given point, filled white before the letters.
// Text needs a QGuiApplication (the program makes one before drawing).
class QtSurface final : public render::Surface {
public:
    QtSurface(int width, int height);

    int width() const override { return m_image.width(); }
    int height() const override { return m_image.height(); }
    void fillRect(int left, int top, int right, int bottom, render::ColourValue colour) override;
    void setPixel(int x, int y, render::ColourValue colour) override;
    render::ColourValue pixel(int x, int y) const override;
    void textOut(int x, int y, std::string_view utf8) override;
    void styledTextOut(int x, int y, std::string_view utf8, const render::TextStyle& style) override;
    void setColumn(int x, int top, std::span<const render::ColourValue> colours) override;
    void setRow(int y, std::span<const render::ColourValue> colours) override;
    void readRow(int y, std::span<render::ColourValue> out) const override;

    const QImage& image() const { return m_image; }
    static QFont pictureFont();

private:
    QImage m_image;
    QFont m_font;
};

// The text of textOut on any RGB32 image: the box (the text's advance width by the
// font's line height, top-left corner at (x, y)) filled white, then the letters in
// `colour`. The command line draws names with it onto its own pixels.
void drawPictureText(QImage& image, const QFont& font, int x, int y, std::string_view utf8,
                     render::ColourValue colour);
// The text in a style (render::TextStyle): the picture font at style.pixelSize, and
// when outlined no box but the letters drawn first in the outline's colour at every
// offset up to outlineWidth pixels, then in the text's colour.
void drawStyledPictureText(QImage& image, const QFont& font, int x, int y, std::string_view utf8,
                           const render::TextStyle& style);

} // namespace zorvane::qt
