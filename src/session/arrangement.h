#pragma once

#include "objects/objecttable.h"
#include "session/readout.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// "Dodaj rząd obiektów..." and "Dodaj pierścień obiektów...": several objects of one
// strength placed evenly along a segment or around a circle, for every front end
// alike. The positions are rounded to the nearest cell; two of them may fall on one
// cell, or on an object's, as a single added object may: each is an object of its
// own, so the count asked for is the count added.
namespace zorvane::session {

struct Arrangement {
    enum class Shape { Row, Ring };
    Shape shape = Shape::Row;
    Cell from;                // Row: the first object's cell; Ring: the centre
    Cell to;                  // Row: the last object's cell
    std::int32_t radius = 0;  // Ring, in cells; the first object to the right of the centre
    std::int64_t count = 0;
    std::int32_t c = 10;
    std::string prefix;       // each is named "<prefix> <n>", n from 1
};

// Why an arrangement cannot be added; the front end words it in its language.
struct ArrangementProblem {
    enum class Kind {
        None,
        NoObjects,      // a count below 1
        TooMany,        // past objects::kMaxObjects; `fits` is how many could be added
        OutsidePicture, // a position off the picture's cells 0..kPictureSize-1
        Name,           // `why`: objects::nameProblem's reason for the longest name
    };
    Kind kind = Kind::None;
    std::int64_t fits = 0;
    std::string why;
};

// The cells of `count` objects: a row from `from` to `to` (one object: at `from`),
// or a ring of `radius` around `from`, counter-clockwise as seen with y downward
// from the centre's right.
std::vector<Cell> arrangementCells(const Arrangement& arrangement);

// The objects to add to `table`, or why there are none.
ArrangementProblem arrangementObjects(const objects::ObjectTable& table, const Arrangement& arrangement,
                                      std::vector<objects::Tobiekt>& added);

} // namespace zorvane::session
