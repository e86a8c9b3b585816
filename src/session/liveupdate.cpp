#include "session/liveupdate.h"

#include "objects/objecttable.h"
#include "render/overlaydrawing.h"
#include "session/fieldpicture.h"

namespace zorvane::session {

using platform::Control;
using render::ColourValue;
using render::Surface;

namespace {

// Passes on only what a live update may change.
class LiveControls final : public platform::Controls {
public:
    LiveControls(platform::Controls& inner, bool dragging) : m_inner(inner), m_dragging(dragging) {}

    void setCaption(Control control, std::string_view text) override { m_inner.setCaption(control, text); }
    // drawThreads() asks to show its progress bar and its layer; dropped here, those calls leave
    // visibility as it was.
    void setVisible(Control, bool) override {}
    void setPosition(Control, std::int32_t) override {}
    void setMaximum(Control control, std::int32_t maximum) override
    {
        // Held back during a drag, so the control keeps its old maximum until an update with
        // `dragging` false.
        if (!m_dragging)
            m_inner.setMaximum(control, maximum);
    }
    void setFocus(Control) override {}
    void click(Control) override {}
    void setLines(Control control, std::span<const std::string> lines) override
    {
        if (!m_dragging)
            m_inner.setLines(control, lines);
    }

private:
    platform::Controls& m_inner;
    bool m_dragging;
};

// A layer whose "show it now" is left to the end of the frame: the field image
// repaints itself white before it is drawn, which during a drag would flash.
class DeferredSurface final : public Surface {
public:
    explicit DeferredSurface(Surface& inner) : m_inner(inner) {}

    int width() const override { return m_inner.width(); }
    int height() const override { return m_inner.height(); }
    void fillRect(int left, int top, int right, int bottom, ColourValue colour) override
    {
        m_inner.fillRect(left, top, right, bottom, colour);
    }
    void setPixel(int x, int y, ColourValue colour) override { m_inner.setPixel(x, y, colour); }
    ColourValue pixel(int x, int y) const override { return m_inner.pixel(x, y); }
    void setColumn(int x, int top, std::span<const ColourValue> colours) override
    {
        m_inner.setColumn(x, top, colours);
    }
    void textOut(int x, int y, std::string_view utf8) override
    {
        // The font colour was set on this wrapper, so it has to be handed to the inner surface
        // before the text is drawn.
        m_inner.setFontColour(fontColour());
        m_inner.textOut(x, y, utf8);
    }

private:
    Surface& m_inner;
};

} // namespace

platform::Status liveUpdate(Model& model, LiveLayers layers, const LiveSettings& settings, platform::Controls& controls)
{
    LiveControls live(controls, settings.dragging);
    platform::Status overlays = platform::Status::success();
    if (settings.fieldComputed) {
        field::compute(model.field, model.table, settings.compute, live);
        DeferredSurface obraz(layers.obraz);
        render::DrawSettings draw = settings.draw;
        draw.nitki_ch = false; // the threads follow their layer, below
        drawFieldImage(model, obraz, draw, settings.potential, live);
        if (settings.threadsShown)
            render::drawThreads(layers.nitki, model.field, settings.threads, live);
        if (!settings.overlaysInBackground && (settings.overlays.fieldLines || settings.overlays.equipotentials)) {
            const fieldlines::Window window{.bndx = settings.compute.bndx, .bndy = settings.compute.bndy};
            model.overlays = {};
            overlays = fieldlines::computeOverlays(model.table.inUse(), window, settings.overlays, model.overlays);
            if (!overlays.ok() && settings.overlays.fieldLines) {
                // A refused step concerns the equipotentials alone.
                fieldlines::OverlaySettings linesOnly = settings.overlays;
                linesOnly.equipotentials = false;
                (void)fieldlines::computeOverlays(model.table.inUse(), window, linesOnly, model.overlays);
            }
            if (settings.draw.positiveTestCharge)
                fieldlines::reverseFieldLines(model.overlays.fieldLines);
            if (settings.overlays.fieldLines && layers.fieldLines != nullptr)
                render::drawFieldLinesSmooth(*layers.fieldLines, model.overlays.fieldLines);
            if (overlays.ok() && settings.overlays.equipotentials && layers.equipotentials != nullptr)
                render::drawEquipotentialsSmooth(*layers.equipotentials, model.overlays.equipotentials);
        }
    }
    render::showObjects(layers.obiekty_i, model.table, settings.markers, live);
    const std::vector<std::string> lines = objects::listing(model.table);
    live.setLines(Control::Memo, lines);
    return overlays;
}

} // namespace zorvane::session
