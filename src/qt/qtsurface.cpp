#include "qt/qtsurface.h"

#include <QFontMetrics>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <type_traits>

namespace zorvane::qt {

namespace {
static_assert(std::is_same_v<QRgb, std::uint32_t>, "QImage::Format_RGB32 pixels are 0xFFRRGGBB words");

QRgb toQRgb(render::ColourValue v)
{
    return render::toArgb32(v);
}
} // namespace

QtSurface::QtSurface(int width, int height) : m_image(width, height, QImage::Format_RGB32), m_font(pictureFont())
{
    // A QImage made from a size has undefined pixels until it is filled.
    m_image.fill(toQRgb(render::kWhite));
}

QFont QtSurface::pictureFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(10); // line height 11 pixels
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

void QtSurface::fillRect(int left, int top, int right, int bottom, render::ColourValue colour)
{
    const Area a = clipped(left, top, right, bottom, width(), height());
    const QRgb rgb = toQRgb(colour);
    for (int y = a.top; y < a.bottom; ++y) {
        // The non-const scanLine() gives the image its own data first if a copy taken through
        // image() still shares it, so such a copy keeps its old pixels.
        auto* line = reinterpret_cast<QRgb*>(m_image.scanLine(y));
        std::fill(line + a.left, line + a.right, rgb);
    }
}

void QtSurface::setPixel(int x, int y, render::ColourValue colour)
{
    if (!inside(x, y, width(), height()))
        return;
    reinterpret_cast<QRgb*>(m_image.scanLine(y))[x] = toQRgb(colour);
}

render::ColourValue QtSurface::pixel(int x, int y) const
{
    if (!inside(x, y, width(), height()))
        return render::kWhite;
    // constScanLine() never detaches, so reading does not copy a shared image.
    return render::fromArgb32(reinterpret_cast<const QRgb*>(m_image.constScanLine(y))[x]);
}

void QtSurface::setColumn(int x, int top, std::span<const render::ColourValue> colours)
{
    if (x < 0 || x >= width())
        return;
    // Entries above the picture are skipped, not shifted: with top = -3 and 10 colours on a tall
    // enough picture, rows 0..6 get colours[3]..colours[9].
    const int first = std::max(top, 0);
    const int last = std::min(top + static_cast<int>(colours.size()), height());
    if (first >= last)
        return;
    // One detach for the whole column, then plain stores down it.
    uchar* bits = m_image.bits();
    // The stride counts bytes, so it is added to the byte pointer before the cast to words.
    const qsizetype stride = m_image.bytesPerLine();
    for (int y = first; y < last; ++y)
        reinterpret_cast<QRgb*>(bits + y * stride)[x] = toQRgb(colours[static_cast<std::size_t>(y - top)]);
}

void QtSurface::setRow(int y, std::span<const render::ColourValue> colours)
{
    if (y < 0 || y >= height())
        return;
    auto* line = reinterpret_cast<QRgb*>(m_image.scanLine(y));
    // A short span leaves the rest of the row as it was; a long one is cut at the right edge.
    const std::size_t n = std::min(colours.size(), static_cast<std::size_t>(width()));
    for (std::size_t x = 0; x < n; ++x)
        line[x] = toQRgb(colours[x]);
}

void QtSurface::readRow(int y, std::span<render::ColourValue> out) const
{
    if (y < 0 || y >= height()) {
        std::fill(out.begin(), out.end(), render::kWhite);
        return;
    }
    const auto* line = reinterpret_cast<const QRgb*>(m_image.constScanLine(y));
    const std::size_t n = std::min(out.size(), static_cast<std::size_t>(width()));
    for (std::size_t x = 0; x < n; ++x)
        out[x] = render::fromArgb32(line[x]);
    // Entries past the right edge become white, which lets lower layers through when rows are
    // composed.
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(n), out.end(), render::kWhite);
}

void QtSurface::textOut(int x, int y, std::string_view utf8)
{
    drawPictureText(m_image, m_font, x, y, utf8, fontColour());
}

void QtSurface::styledTextOut(int x, int y, std::string_view utf8, const render::TextStyle& style)
{
    drawStyledPictureText(m_image, m_font, x, y, utf8, style);
}

void drawStyledPictureText(QImage& image, const QFont& font, int x, int y, std::string_view utf8,
                           const render::TextStyle& style)
{
    QFont sized = font;
    sized.setPixelSize(style.pixelSize);
    if (!style.outlined) {
        drawPictureText(image, sized, x, y, utf8, style.colour);
        return;
    }
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    const QFontMetrics metrics(sized);
    QPainter painter(&image);
    painter.setFont(sized);
    const int baseline = y + metrics.ascent();
    painter.setPen(QColor(toQRgb(style.outline)));
    const int w = std::max(1, style.outlineWidth);
    for (int dy = -w; dy <= w; ++dy)
        for (int dx = -w; dx <= w; ++dx)
            if (dx != 0 || dy != 0)
                painter.drawText(x + dx, baseline + dy, text);
    painter.setPen(QColor(toQRgb(style.colour)));
    painter.drawText(x, baseline, text);
}

void drawPictureText(QImage& image, const QFont& font, int x, int y, std::string_view utf8, render::ColourValue colour)
{
    // The length is passed because a string_view need not end in a NUL.
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    const QFontMetrics metrics(font);
    QPainter painter(&image);
    painter.setFont(font);
    // Measured with the same font the painter uses, or the box would not fit the letters.
    painter.fillRect(x, y, metrics.horizontalAdvance(text), metrics.height(), QColor(toQRgb(render::kWhite)));
    painter.setPen(QColor(toQRgb(colour)));
    // drawText() takes the baseline, while y is the top of the box, hence the ascent.
    painter.drawText(x, y + metrics.ascent(), text);
}

} // namespace zorvane::qt
