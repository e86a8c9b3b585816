#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The object table: the point objects whose field is computed and drawn, as read
// from an objects file (loader.h).
namespace zorvane::objects {

inline constexpr std::int32_t kMaxObjects = 500;

// A name: a length-prefixed byte string of at most 255 bytes, kept as the file gave
// it (no encoding is assumed; the windows decide how to show it).
struct Nazwa {
    static constexpr std::size_t kMaxLength = 255;

    std::uint8_t length = 0;
    std::array<char, kMaxLength> bytes{};

    std::string_view view() const { return {bytes.data(), length}; }
    // Stores at most the first 255 bytes of `text`.
    void assign(std::string_view text);

    // The bytes past the length are whatever an earlier, longer name left there.
    friend bool operator==(const Nazwa& a, const Nazwa& b) { return a.view() == b.view(); }
};

// One point object: column x and row y in pixels, strength c (always a whole number,
// held as float32), and its name.
struct Tobiekt {
    std::int32_t x = 0;
    std::int32_t y = 0;
    float c = 0;
    Nazwa nazwa;

    friend bool operator==(const Tobiekt&, const Tobiekt&) = default;
};
static_assert(sizeof(Tobiekt) == 268, "the object record's size is shown to the user");

// The first liczba_ob records are in use, in file order; records beyond the count
// keep whatever an earlier load left and are never read.
struct ObjectTable {
    std::array<Tobiekt, kMaxObjects> obiekty{};
    std::int32_t liczba_ob = 0;

    // The records in use: the first liczba_ob, held to 0..500 so that no count can
    // read outside the table.
    std::span<const Tobiekt> inUse() const
    {
        return {obiekty.data(), static_cast<std::size_t>(std::clamp(liczba_ob, 0, kMaxObjects))};
    }
};
static_assert(sizeof(ObjectTable::obiekty) == 134000, "the table's size is shown to the user");

// "Nazwa: <name> X: <x> Y: <y> C: <c>", c in the general float format with up to 15
// significant digits (a whole number prints as a plain integer). A UTF-8 name that
// the 255-byte limit cut inside a character appears without that partial character
// (platform::withoutCutCharacter).
std::string listingLine(const Tobiekt& object);

// One listing line per object in use, in table order.
std::vector<std::string> listing(const ObjectTable& table);

} // namespace zorvane::objects
