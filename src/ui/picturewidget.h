#pragma once

#include "qt/qtsurface.h"
#include "render/smoothoverlays.h"
#include "render/surface.h"

#include <QImage>
#include <QPointF>
#include <QWidget>

// The picture's layers and the legends on the screen: a widget that shows a drawing
// surface.
namespace zorvane::ui {

class ImageWidget;

// The drawing surface of an image control: writes go to a QtSurface, and the control
// is marked for a repaint; repaintNow() paints it at once.
class WidgetSurface final : public render::Surface {
public:
    WidgetSurface(int width, int height, ImageWidget& widget);

    int width() const override { return m_surface.width(); }
    int height() const override { return m_surface.height(); }
    void fillRect(int left, int top, int right, int bottom, render::ColourValue colour) override;
    void setPixel(int x, int y, render::ColourValue colour) override;
    render::ColourValue pixel(int x, int y) const override;
    void textOut(int x, int y, std::string_view utf8) override;
    void styledTextOut(int x, int y, std::string_view utf8, const render::TextStyle& style) override;
    void repaintNow() override;
    void setColumn(int x, int top, std::span<const render::ColourValue> colours) override;
    void setRow(int y, std::span<const render::ColourValue> colours) override;
    void readRow(int y, std::span<render::ColourValue> out) const override;

    const QImage& image() const { return m_surface.image(); }

private:
    void touched();

    qt::QtSurface m_surface;
    ImageWidget& m_widget;
};

// An image control: shows its surface. A picture layer shows white as see-through,
// so the layers stacked at one place combine over the window's background; the
// picture's pixels stay the surface's pixels at any screen scale. Only a layer that
// takes the mouse reports moves (also with no button held) and double clicks, at the
// pointer's position in its window, which keeps the screen pixel at any screen scale
// (Qt rounds the position within the control, and the global one, to whole logical
// pixels).
class ImageWidget : public QWidget {
    Q_OBJECT
public:
    ImageWidget(int width, int height, bool whiteSeeThrough, bool takesMouse, QWidget* parent);

    WidgetSurface& surface() { return m_surface; }
    const WidgetSurface& surface() const { return m_surface; }
    // What the control shows, with see-through pixels transparent.
    QImage shownImage();
    // Shows a smooth overlay instead of the surface, until the surface is drawn on.
    void showOverlay(const render::OverlayLayer& layer);

signals:
    void mouseMoved(QPointF windowPosition);
    void doubleClicked(QPointF windowPosition);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    friend class WidgetSurface;
    void markDirty();

    WidgetSurface m_surface;
    bool m_whiteSeeThrough;
    bool m_dirty = true;
    QImage m_shown;
};

} // namespace zorvane::ui
