#pragma once

#include "field/fieldstate.h"
#include "fieldlines/overlays.h"
#include "objects/objecttable.h"
#include "render/fieldimage.h"
#include "render/potentialmap.h"

namespace zorvane::session {

// The program's shared state for a whole run, made once (3 MB: on the heap) and
// handed to every command: the object table, the field grid with its derived
// numbers, and the colour weights of the chosen scheme. The windows and the command
// line each keep one.
struct Model {
    objects::ObjectTable table;
    field::FieldState field;
    render::Weights weights;
    // The field lines and equipotentials of the last computation that made them.
    fieldlines::Overlays overlays;
    // How the potential map last drawn laid Phi onto its colours (its legend's).
    render::PotentialScale potentialScale;
};

} // namespace zorvane::session
