#pragma once

#include <array>
#include <cstdint>
#include <string>

// The field grid and the numbers derived from the last computation (compute.h fills
// them). The vector at a grid point is the sum over objects of
//     c * (object - point) / |object - point|^3,
// the pull felt by a negative unit test charge.
namespace zorvane::field {

inline constexpr int kGridSize = 501; // columns and rows 0..500; 500 has no pixel
inline constexpr int kLastCell = kGridSize - 1;
// The picture: one pixel per cell of columns and rows 0..499.
inline constexpr int kPictureSize = kGridSize - 1;

// One grid cell: the field's components x, y and its magnitude z. At a point that
// coincides with an object, z is that object's |c| and x, y hold the other objects'
// field.
struct Twektor {
    float x = 0;
    float y = 0;
    float z = 0;
};
static_assert(sizeof(Twektor) == 12, "the grid's size is shown to the user");

// Indexed pole[column][row].
using Pole = std::array<std::array<Twektor, kGridSize>, kGridSize>;
static_assert(sizeof(Pole) == 3012012, "the grid's size is shown to the user");

// The transfer step between a magnitude and its brightness: the identity.
inline float przelicz(float v)
{
    return v;
}

// 3 MB: allocate once for the whole run; everything starts at zero.
struct FieldState {
    Pole pole{};
    // Last column and row (inclusive) of the window last taken from the sliders.
    std::int32_t zakres_x = 0;
    std::int32_t zakres_y = 0;
    float stala = 0;   // 1 once a computation has run
    float nat_max = 0; // largest z in the last computed window
    float nat_min = 0; // smallest z in it, never below 1e-10 once computed
    float skala = 0;   // round(255 / nat_max)

    // Cell accessors for the readout; 0 for a column or row outside 0..500.
    float natezenie(int x, int y) const;
    float skladowa_x(int x, int y) const;
    float skladowa_y(int x, int y) const;
    // The level bar's value: round(poziomStep * z * skala), low 32 bits.
    std::int32_t wskaznik(int x, int y, std::int32_t poziomStep) const;
};

// "Main: 3012012  Obiekty: 134000  Suma: 3146012", from the real sizes.
std::string sizeCaption();

} // namespace zorvane::field
