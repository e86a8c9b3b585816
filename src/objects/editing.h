#pragma once

#include "objects/objecttable.h"
#include "platform/status.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Edits of the object table made on the picture: add, change (a move is a change of
// x and y) and delete. Each keeps the table a valid one for the objects file: at most
// 500 records, and every record one that saving and loading again gives back. The
// edits themselves know nothing of undo: the history (session/history.h) keeps each
// with the records it needs, and undoing is the opposite edit. Also here, for every
// front end alike: what the dialog "Obiekt" offers for a new object and how it reads
// its fields.
namespace zorvane::objects {

// The pointer's reach around an object's position, in pixels.
inline constexpr int kGrabRadius = 4;

// The last object in table order (the one drawn on top) within kGrabRadius of the
// cell (x, y), measured as a straight-line distance; none when no object is so near.
std::optional<std::size_t> objectAt(const ObjectTable& table, std::int32_t x, std::int32_t y);

// Appends `object`; a full table fails with kTooManyObjects and changes nothing.
platform::Status addObject(ObjectTable& table, const Tobiekt& object);

// Puts `object` at `index` (0..count), moving the later records up: the undo of
// removeObject. The table must have room.
void insertObject(ObjectTable& table, std::size_t index, const Tobiekt& object);

// Removes the record at `index`, moving the later ones down.
void removeObject(ObjectTable& table, std::size_t index);

// Replaces the record at `index`.
void replaceObject(ObjectTable& table, std::size_t index, const Tobiekt& object);

// The integer a saved file holds for a strength: c itself, except 2^31 (which the
// reader would refuse), written as 2147483647, the integer in range that reads back
// as the same float32.
std::int32_t savedStrength(float c);

// Why a name a person typed (UTF-8) cannot stand in the objects file, or nothing
// when it can: over 255 bytes, a line break, a NUL or a byte 26 (each would end or
// cut the line), or exactly "//End" (which would end the file).
std::optional<std::string> nameProblem(std::string_view name);

// An object from the texts of the object dialog: the name's bytes (already checked
// with nameProblem) and x, y and c as integers in the file's syntax. Fails with the
// file's conversion message for the first field that is not an integer.
platform::Status objectFromFields(std::string_view name, std::string_view x, std::string_view y,
                                  std::string_view c, Tobiekt& object);

// What the dialog "Obiekt" offers for an object added at the cell (x, y): that cell,
// strength 10, and no name of its own: the front end names it "obiekt <number>" in
// its language. A full table refuses with kTooManyObjects before any dialog opens.
struct NewObject {
    Tobiekt object;
    std::size_t number = 0; // the place it would take in the table, from 1
};
platform::Status proposeObject(const ObjectTable& table, std::int32_t x, std::int32_t y, NewObject& proposal);

// The dialog's OK: the object its fields give, the name as the person sees it
// (UTF-8) and x, y, c as typed; or why the objects file cannot hold it, as the
// dialog shows it (UTF-8): nameProblem's reason, or the error box's text of the
// file's conversion message. `original` is the object being changed (nullptr for a
// new one): a name left as the dialog showed it (platform::displayText of its bytes)
// keeps the original's bytes, since an 8-bit name shown through its code page would
// otherwise come back as other (UTF-8) bytes. Nothing is changed on a refusal.
platform::Status objectFromDialog(const Tobiekt* original, std::string_view name, std::string_view x,
                                  std::string_view y, std::string_view c, Tobiekt& object);

} // namespace zorvane::objects
