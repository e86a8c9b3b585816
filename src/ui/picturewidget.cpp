#include "ui/picturewidget.h"

#include "render/compose.h"
#include "ui/screenpixel.h"

#include <QMouseEvent>
#include <QPainter>

namespace zorvane::ui {

WidgetSurface::WidgetSurface(int width, int height, ImageWidget& widget)
    : m_surface(width, height), m_widget(widget)
{
}

void WidgetSurface::touched()
{
    m_widget.markDirty();
}

void WidgetSurface::fillRect(int left, int top, int right, int bottom, render::ColourValue colour)
{
    m_surface.fillRect(left, top, right, bottom, colour);
    touched();
}

void WidgetSurface::setPixel(int x, int y, render::ColourValue colour)
{
    m_surface.setPixel(x, y, colour);
    touched();
}

render::ColourValue WidgetSurface::pixel(int x, int y) const
{
    return m_surface.pixel(x, y);
}

void WidgetSurface::textOut(int x, int y, std::string_view utf8)
{
    // The colour is set on this object, but the inner surface does the drawing, so it is passed on
    // before each text.
    m_surface.setFontColour(fontColour());
    m_surface.textOut(x, y, utf8);
    touched();
}

void WidgetSurface::styledTextOut(int x, int y, std::string_view utf8, const render::TextStyle& style)
{
    m_surface.styledTextOut(x, y, utf8, style);
    touched();
}

void WidgetSurface::setColumn(int x, int top, std::span<const render::ColourValue> colours)
{
    m_surface.setColumn(x, top, colours);
    touched();
}

void WidgetSurface::setRow(int y, std::span<const render::ColourValue> colours)
{
    m_surface.setRow(y, colours);
    touched();
}

void WidgetSurface::readRow(int y, std::span<render::ColourValue> out) const
{
    m_surface.readRow(y, out);
}

void WidgetSurface::repaintNow()
{
    m_widget.repaint();
}

ImageWidget::ImageWidget(int width, int height, bool whiteSeeThrough, bool takesMouse, QWidget* parent)
    : QWidget(parent), m_surface(width, height, *this), m_whiteSeeThrough(whiteSeeThrough)
{
    setFixedSize(width, height);
    if (takesMouse)
        setMouseTracking(true);
    else
        setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ImageWidget::markDirty()
{
    // A run of setPixel() calls asks for one repaint; shownImage() clears the flag. It starts out
    // true because the first show paints anyway.
    if (!m_dirty) {
        m_dirty = true;
        update();
    }
}

void ImageWidget::showOverlay(const render::OverlayLayer& layer)
{
    // Premultiplied 0xAARRGGBB words: Qt's own layout for this format.
    m_shown = QImage(reinterpret_cast<const uchar*>(layer.pixels()), layer.width(), layer.height(),
                     layer.width() * 4, QImage::Format_ARGB32_Premultiplied)
                  .copy();
    // Keeps shownImage() from rebuilding the image from the surface, which would drop the overlay
    // just set.
    m_dirty = false;
    update();
}

QImage ImageWidget::shownImage()
{
    if (m_dirty) {
        m_shown = m_surface.image().convertToFormat(QImage::Format_ARGB32);
        if (m_whiteSeeThrough) {
            for (int y = 0; y < m_shown.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(m_shown.scanLine(y));
                for (int x = 0; x < m_shown.width(); ++x) {
                    // Zero is a fully transparent pixel in this format, so the layers below show
                    // through.
                    if (render::seeThroughPixel(line[x]))
                        line[x] = 0;
                }
            }
        }
        m_dirty = false;
    }
    return m_shown;
}

void ImageWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Scaled to the control's logical size, so the picture keeps its pixels at any
    // screen scale.
    painter.drawImage(rect(), shownImage());
}

void ImageWidget::mouseMoveEvent(QMouseEvent* event)
{
    event->accept(); // handled here, not again by the window around the control
    emit mouseMoved(pointerInWindow(this, *event));
}

void ImageWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Accepted for any button, though only the left one is reported.
    event->accept();
    if (event->button() == Qt::LeftButton)
        emit doubleClicked(pointerInWindow(this, *event));
}

} // namespace zorvane::ui
