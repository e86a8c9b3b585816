#pragma once

#include "field/compute.h"
#include "platform/controls.h"
#include "fieldlines/potentialgrid.h"
#include "render/fieldimage.h"
#include "render/markers.h"
#include "render/smoothoverlays.h"
#include "session/model.h"
#include "render/surface.h"
#include "render/threads.h"

namespace zorvane::session {

// The picture layers a live update draws on.
struct LiveLayers {
    render::Surface& obraz;
    render::Surface& nitki;
    render::Surface& obiekty_i;
    render::OverlayLayer* fieldLines = nullptr;     // needed when the settings ask for field lines
    render::OverlayLayer* equipotentials = nullptr; // likewise
};

// What the windows hold while the objects are being edited.
struct LiveSettings {
    field::ComputeSettings compute;
    render::DrawSettings draw;
    render::ThreadSettings threads;
    render::MarkerSettings markers;
    bool fieldComputed = false; // "Licz" has run since the last load
    bool threadsShown = false;  // the threads layer is visible
    // The overlays whose layers are shown, to be made again for the objects.
    fieldlines::OverlaySettings overlays;
    bool dragging = false;      // a frame of a drag, not its end
    // The overlays are left to the caller, which makes them off this thread
    // (BackgroundOverlays): model.overlays and their layers stay as they are.
    bool overlaysInBackground = false;
    // Phi over the window for the objects as they stand, with the potential map: the
    // field image is that map.
    const fieldlines::PotentialGrid* potential = nullptr;
};

// Brings the picture up to date with the objects after an edit, with the same code
// the commands run: when the field has been computed since the last load, computes
// it again over the current window and draws the field image ("Licz", then "Rysuj"),
// the threads when their layer is shown and the overlays asked for (into
// model.overlays, which then holds only those); then the markers. Captions read as
// those commands leave them. Unlike the commands it shows no progress, moves no
// focus, runs no other command and changes no layer's visibility, and no layer is
// repainted half-drawn. The memo is relisted and the slider ranges set as after
// "Licz", except while dragging, when both stay as they are until the drag ends.
// The overlays are drawn smooth; with draw.positiveTestCharge the field lines run
// along -F, in model.overlays too.
// Fails only when the overlays' step is refused; the rest (the field lines among
// it) is drawn all the same.
[[nodiscard]] platform::Status liveUpdate(Model& model, LiveLayers layers, const LiveSettings& settings,
                                          platform::Controls& controls);

} // namespace zorvane::session
