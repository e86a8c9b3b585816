#pragma once

#include "fieldlines/overlays.h"
#include "platform/status.h"
#include "session/liveupdate.h"
#include "session/model.h"

namespace zorvane::session {

// The windows' overlays between commands: whether "Licz" has run since the last
// load, which overlays model.overlays holds for the present objects, and the window
// of the computation they belong to; so a layer shown again is drawn from what was
// made, and only what is missing is computed.
class OverlayCache {
public:
    // "Ładuj plik obiektów": nothing is computed for the new objects.
    void loaded() { m_fieldComputed = false; }
    // "Licz" over `window`: the overlays are to be made again for it.
    void computed(fieldlines::Window window)
    {
        m_fieldComputed = true;
        m_window = window;
        changed();
    }
    // What the overlays show changed: they are made again when next needed.
    void changed()
    {
        m_haveLines = false;
        m_haveLevels = false;
    }
    void linesChanged() { m_haveLines = false; }   // the number of field lines
    void levelsChanged() { m_haveLevels = false; } // the equipotentials' step
    // A live update ran with `settings`; `drawn`: it made the overlays it was asked
    // (the field lines it makes even when the step is refused).
    void liveUpdated(const LiveSettings& settings, bool drawn);

    bool fieldComputed() const { return m_fieldComputed; }
    bool haveLines() const { return m_haveLines; }
    bool haveLevels() const { return m_haveLevels; }

    // Those of `asked` it does not hold yet.
    fieldlines::OverlaySettings missing(const fieldlines::OverlaySettings& asked) const;
    // Overlays made elsewhere (off the windows' thread) for the objects as they stand
    // over the last computation's window: `made` says which `overlays` holds; they
    // take their places in model.overlays. With `replace` (a live update's) the
    // overlays not made are dropped, as a live update drops those not on show.
    void store(Model& model, const fieldlines::OverlaySettings& made, fieldlines::Overlays&& overlays, bool replace);
    const fieldlines::Window& window() const { return m_window; }

    // Computes into model.overlays those of `asked` it does not hold yet, over the
    // last computation's window, for the objects as they stand. On failure (a
    // refused step) it holds what it held, and the field lines asked for besides.
    [[nodiscard]] platform::Status complete(Model& model, const fieldlines::OverlaySettings& asked);

private:
    bool m_fieldComputed = false;
    bool m_haveLines = false;
    bool m_haveLevels = false;
    fieldlines::Window m_window;
};

} // namespace zorvane::session
