#pragma once

#include "field/compute.h"
#include "fieldlines/overlays.h"
#include "fieldlines/potentialgrid.h"
#include "objects/objecttable.h"
#include "platform/controls.h"
#include "platform/status.h"
#include "render/fieldimage.h"
#include "render/markers.h"
#include "render/smoothoverlays.h"
#include "render/surface.h"
#include "render/threads.h"
#include "session/backgroundoverlays.h"
#include "session/framebudget.h"
#include "session/history.h"
#include "session/model.h"
#include "session/overlaycache.h"
#include "session/readout.h"
#include "session/settings.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The windows' run as one object without windows: the model, the values of the
// controls that the commands read, the overlays between commands, the edits of the
// objects with their history, and the picture brought up to date after each. The windows write a control's value here when
// it changes and read the field from here; the picture editor and the main window
// talk to it, never to each other through the configuration window.
namespace zorvane::session {

// The picture's layers, from the bottom up: the field image (obraz), the threads
// (nitki), the field lines, the equipotentials and the markers (obiekty_i).
enum class Layer { Field, Threads, FieldLines, Equipotentials, Markers };
inline constexpr int kLayerCount = 5;

// The picture as a front end shows it, which the commands and a live update draw on:
// the layers the commands draw, where a smooth overlay drawn anew is shown, and the
// layers on show as the session holds them (Session::showLayer).
class PictureView {
public:
    virtual ~PictureView() = default;
    virtual render::Surface& fieldLayer() = 0;   // obraz
    virtual render::Surface& threadsLayer() = 0; // nitki
    virtual render::Surface& markersLayer() = 0; // obiekty_i
    virtual void showFieldLines(const render::OverlayLayer& layer) = 0;
    virtual void showEquipotentials(const render::OverlayLayer& layer) = 0;
    // The session shows or hides the layer.
    virtual void layerShown(Layer, bool) {}
    // A panel over the picture while the overlays are being made for longer than a
    // moment: what is being done and that Esc stops it.
    virtual void showBusy(bool) {}
    virtual bool busyShown() const { return false; }
};

class Session {
public:
    Session(); // the model on the heap: 3 MB
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Where a live update draws and what the commands write to; before the first
    // liveUpdate().
    void attach(PictureView& view, platform::Controls& controls)
    {
        attach(view);
        m_controls = &controls;
    }
    // The picture alone, for the windows that draw on it before the commands' controls
    // are made; the view shows the layers on show from here on.
    void attach(PictureView& view);

    // The picture the commands draw on (attach()).
    PictureView& view() { return *m_view; }

    // Which layers are on show: at the start the field image, the threads and the
    // markers; the field lines and the equipotentials are off until asked for. The
    // view follows each change.
    bool layerShown(Layer layer) const { return m_shown[static_cast<std::size_t>(layer)]; }
    void showLayer(Layer layer, bool shown);

    Model& model() { return *m_model; }
    const Model& model() const { return *m_model; }
    // The controls' values as the windows last set them; at the start, their
    // design-time values.
    Settings& values() { return m_values; }
    const Settings& values() const { return m_values; }

    // The cell accessors of the field as the configuration window names them;
    // wskaznik at the slider poziom_step's value.
    float natezenie(int x, int y) const { return m_model->field.natezenie(x, y); }
    float skladowa_x(int x, int y) const { return m_model->field.skladowa_x(x, y); }
    float skladowa_y(int x, int y) const { return m_model->field.skladowa_y(x, y); }
    std::int32_t wskaznik(int x, int y) const { return m_model->field.wskaznik(x, y, m_values.poziom_step); }
    // The potential at the cell as zorvane-render's --potential-npy writes it, for the
    // objects as they stand over the window sliders' window: NaN at an object's
    // cell, outside that window and before "Licz" has run since the last load.
    double potentialAt(int x, int y);
    // "Rysuj" into the field image: kolor_b's scheme, or with potentialMap the
    // potential map of the objects as they stand (model().potentialScale its scale).
    void drawField(render::Surface& obraz);

    // The settings every drawing command reads, from the values.
    field::ComputeSettings computeSettings() const { return m_values.compute(); }
    render::DrawSettings drawSettings() const { return m_values.draw(); }
    render::ThreadSettings threadSettings() const { return m_values.threads(); }
    render::MarkerSettings markerSettings() const { return m_values.markers(); }
    // The overlays asked for, with the line count and the step as the values hold
    // them; `valid`: whether the step is automatic or a number.
    // The labels keep clear of the signed markers' names and discs.
    fieldlines::OverlaySettings overlayRequest(bool fieldLines, bool equipotentials, bool& valid) const;

    // "Licz" has run since the last load, and which overlays the model holds.
    OverlayCache& overlays() { return m_overlays; }
    const OverlayCache& overlays() const { return m_overlays; }
    // What overlays made off this thread are for: kept for later ("Licz"), shown on
    // the layers on show (a live update), or drawn and shown by the front end
    // ("Rysuj" and the check boxes).
    enum class OverlayUse { Keep, Live, Show };
    // Makes those of `asked` that the model does not hold yet (OverlayCache::complete);
    // lines made now run along F until drawOverlays() turns them. Among more than
    // kOverlaysInFrame objects they are asked of the background instead, for `use`,
    // and success is returned (a refused step comes with the result).
    // Among more than kOverlaysInFrame objects, a drag's frames make the overlays
    // themselves once the frames' whole work fits within a frame (FrameBudget), as
    // measured while the drags go; off: always off this thread, as the tests expect.
    void fitOverlaysInDragFrames(bool on) { m_fitOverlays = on; }
    [[nodiscard]] platform::Status completeOverlays(const fieldlines::OverlaySettings& asked,
                                                    OverlayUse use = OverlayUse::Show);

    // The overlays made off this thread (BackgroundOverlays). `notify` is called,
    // from any thread, whenever they are asked for or one is done; the front end then
    // calls takeOverlays() on this thread. Empty: no more calls (before the front
    // end goes).
    void onOverlaysChanged(std::function<void()> notify);
    struct TakenOverlays {
        bool show = false; // a "Rysuj"'s: drawOverlays() and show their layers now
        platform::Status status = platform::Status::success(); // a refused step, for Keep and Show
    };
    // Applies a result that has come when it is still current (the objects, the
    // window and the request the latest): into the model, and for a live update onto
    // the layers on show; a drag's earlier frame only onto the layers, in passing.
    TakenOverlays takeOverlays();
    // Being made, or made and not yet taken: what Esc stops.
    bool overlaysPending() const { return m_background.pending(); }
    // A "Rysuj"'s overlays are still being made: their layers keep what they show.
    bool overlaysComing() const { return m_overlayUse == OverlayUse::Show && m_background.pending(); }
    // Stops them; nothing of them comes.
    void cancelOverlays() { m_background.cancel(); }
    // A drag begins: what the background made or makes is for objects about to
    // move, and nothing of it is shown, not even a refusal already made whose news
    // has not reached the front end (it would land in the middle of the drag). The
    // front end is told, as for a request.
    void dragBegins();
    // Until nothing is being made (tests).
    void waitOverlays() const { m_background.waitIdle(); }
    // Draws the overlays that the values ask for and the model holds, smooth, into
    // their layers, the field lines along -F with the positive test charge. Says
    // which it drew.
    struct DrawnOverlays {
        bool fieldLines = false;
        bool equipotentials = false;
    };
    DrawnOverlays drawOverlays();
    const render::OverlayLayer& fieldLinesLayer() const { return m_linesLayer; }
    const render::OverlayLayer& equipotentialsLayer() const { return m_levelsLayer; }

    // Brings the picture up to date with the objects after an edit (session::
    // liveUpdate with the values and the view's layers): only the overlays on show
    // follow the objects, and a step that is no number, reported when they were
    // last drawn, leaves the equipotentials out.
    platform::Status liveUpdate(bool dragging);

    // The objects' edits and their history (history.h). Each call that changes the
    // objects brings the picture up to date (liveUpdate; as a drag's frame for the
    // steps of a move) and then calls onEdited's function.
    const History& history() const { return m_history; }
    platform::Status edit(const Edit& edit, bool joins = false);
    void undo();
    void redo();
    // A move of object `index` shown as it goes (History::beginMove): moveTo() shows
    // the object at the cell as a drag's frame; finishMove() ends it, with the object
    // at `last` when given, as one step.
    // With "Przyciągaj do siatki" the cell is pulled to the grid's nearest point.
    // moveTo() is false when the object stands at the cell already, finishMove()
    // when the move made no step.
    void beginMove(std::size_t index, bool joins = false);
    bool moveTo(Cell cell);
    bool finishMove(std::optional<Cell> last = std::nullopt);
    void cancelMove();
    // Other objects altogether (a file loaded, the table emptied), and the objects
    // written to their file: the history starts again, or stands at the saved point.
    // Neither draws nor calls onEdited's function.
    void objectsReplaced() { m_history.clear(); }
    void objectsSaved() { m_history.saved(); }
    void objectsUnsaved() { m_history.unsaved(); }
    void onEdited(std::function<void()> edited) { m_edited = std::move(edited); }

    // "Rysuj" drew the field image: from now on no picture is left standing for
    // objects it does not show.
    void pictureDrawn() { m_pictureDrawn = true; }
    // Other objects replaced the shown ones (a file opened, "Nowy"): once a picture
    // has been drawn, or with "Obraz na bieżąco", their field is computed and drawn
    // at once over the sliders' window, as after an edit, so the old field never
    // stands under the new names; before that only the markers follow, and "Licz"
    // computes, as the four steps have it.
    [[nodiscard]] platform::Status showNewObjects();

private:
    void edited(bool dragging);
    // With "Obraz na bieżąco": the field counts as computed over the sliders' window.
    void computeAlways();
    bool m_pictureDrawn = false;
    std::unique_ptr<Model> m_model;
    Settings m_values;
    History m_history;
    std::function<void()> m_edited;
    PictureView* m_view = nullptr;
    platform::Controls* m_controls = nullptr;
    std::array<bool, kLayerCount> m_shown{true, true, false, false, true};
    OverlayCache m_overlays;
    // The overlays as drawn smooth, what their layers show and the picture saves.
    render::OverlayLayer m_linesLayer{field::kPictureSize, field::kPictureSize};
    render::OverlayLayer m_levelsLayer{field::kPictureSize, field::kPictureSize};
    // Whether model.overlays' field lines run along -F.
    bool m_linesReversed = false;
    // The probe's potential and what it was computed for.
    std::unique_ptr<fieldlines::PotentialGrid> m_potential;
    std::vector<objects::Tobiekt> m_potentialObjects;
    fieldlines::Window m_potentialWindow{-1, -1};
    // Phi over the window sliders' window for the objects as they stand, made again
    // only when they or the window changed.
    const fieldlines::PotentialGrid& currentPotential();
    void requestOverlays(const fieldlines::OverlaySettings& asked, OverlayUse use, bool dragging);
    OverlayUse m_overlayUse = OverlayUse::Keep;
    // The layers hold a background result's drawing of the overlays in the model.
    bool m_linesLayerFresh = false;
    bool m_levelsLayerFresh = false;
    std::mutex m_notifyMutex;
    std::function<void()> m_notify;
    // Whether a drag's frames hold the overlays among many objects once they fit.
    bool m_fitOverlays = false;
    FrameBudget m_budget;
    // Last: its thread stops before anything it reports to goes.
    BackgroundOverlays m_background;
};

} // namespace zorvane::session
