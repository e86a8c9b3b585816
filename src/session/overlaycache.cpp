/*
 * Two flags, one for each kind of overlay, decide whether what model.overlays holds may be drawn
 * again or must be made anew. missing() takes what the flags cover out of a request, complete()
 * computes the remainder, and store() takes in results made elsewhere. While a flag is down the
 * model may still hold old lines or levels, so callers go by the flags and not by the contents.
 */
#include "session/overlaycache.h"

#include <utility>

namespace zorvane::session {

void OverlayCache::liveUpdated(const LiveSettings& settings, bool drawn)
{
    if (!m_fieldComputed)
        return;
    m_window = {.bndx = settings.compute.bndx, .bndy = settings.compute.bndy};
    if (settings.overlaysInBackground) {
        changed(); // until the caller stores what is made
        return;
    }
    // A refused step takes only the equipotentials.
    m_haveLines = settings.overlays.fieldLines;
    // With both kinds asked and the step refused, the lines' flag goes up and this one stays down.
    // A kind not asked for loses its flag too, since the live update left it out of the model.
    m_haveLevels = drawn && settings.overlays.equipotentials;
}

fieldlines::OverlaySettings OverlayCache::missing(const fieldlines::OverlaySettings& asked) const
{
    fieldlines::OverlaySettings missing = asked;
    missing.fieldLines = asked.fieldLines && !m_haveLines;
    missing.equipotentials = asked.equipotentials && !m_haveLevels;
    return missing;
}

void OverlayCache::store(Model& model, const fieldlines::OverlaySettings& made, fieldlines::Overlays&& overlays,
                         bool replace)
{
    if (replace) {
        // Emptying the model and lowering the flags belong together: a flag left up would vouch
        // for an overlay that is gone.
        model.overlays = {};
        changed();
    }
    if (made.fieldLines) {
        model.overlays.fieldLines = std::move(overlays.fieldLines);
        m_haveLines = true;
    }
    if (made.equipotentials) {
        model.overlays.equipotentials = std::move(overlays.equipotentials);
        m_haveLevels = true;
    }
}

platform::Status OverlayCache::complete(Model& model, const fieldlines::OverlaySettings& asked)
{
    // The local hides the method of the same name, hence this->.
    fieldlines::OverlaySettings missing = this->missing(asked);
    if (!missing.fieldLines && !missing.equipotentials)
        return platform::Status::success();
    fieldlines::Overlays made;
    if (platform::Status s = fieldlines::computeOverlays(model.table.inUse(), m_window, missing, made); !s.ok()) {
        // A refused step concerns the equipotentials alone: the field lines are made.
        if (missing.fieldLines) {
            missing.equipotentials = false;
            if (fieldlines::computeOverlays(model.table.inUse(), m_window, missing, made).ok()) {
                model.overlays.fieldLines = std::move(made.fieldLines);
                m_haveLines = true;
            }
        }
        // The first refusal is returned even when the second try made the lines; haveLines() tells
        // that they are there.
        return s;
    }
    if (missing.fieldLines) {
        model.overlays.fieldLines = std::move(made.fieldLines);
        m_haveLines = true;
    }
    if (missing.equipotentials) {
        model.overlays.equipotentials = std::move(made.equipotentials);
        m_haveLevels = true;
    }
    return platform::Status::success();
}

} // namespace zorvane::session
