#pragma once

#include "field/fieldstate.h"
#include "objects/objecttable.h"
#include "render/fieldimage.h"

namespace zorvane::ui {

// The program's shared state for the whole run, made once at start (3 MB: on the
// heap) and handed to both windows: the object table, the field grid with its
// derived numbers, and the colour weights of the chosen scheme.
struct Model {
    objects::ObjectTable table;
    field::FieldState field;
    render::Weights weights;
};

} // namespace zorvane::ui
