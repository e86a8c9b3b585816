#pragma once

#include "field/compute.h"
#include "fieldlines/overlays.h"
#include "render/fieldimage.h"
#include "render/markers.h"
#include "render/threads.h"

#include <cstdint>
#include <string>
#include <vector>

// The settings of a run, one record for every front end: the windows write their
// controls' values into it, zorvane-render's options and the page's address are read
// into it (options.h, whose table describes each setting once), and the picture is
// drawn from it.
namespace zorvane::session {

// A slider's or spin edit's range and its design-time value.
struct ControlRange {
    std::int32_t minimum;
    std::int32_t maximum;
    std::int32_t initial;
};

inline constexpr ControlRange kWindow{1, field::kPictureSize, field::kPictureSize}; // bndx, bndy
inline constexpr ControlRange kLux{0, 255, 200};
// The computation sets the maximum; before it, this one.
inline constexpr ControlRange kMnoz{0, 10000, 0};
inline constexpr ControlRange kPoziomStep{1, 1000, 1};
inline constexpr ControlRange kSilatla{1, 127, 127};
inline constexpr ControlRange kKolornamin{1, 90, 20};
inline constexpr ControlRange kSkokNitek{5, 50, 8};
inline constexpr ControlRange kIleLinii{fieldlines::kFewestLines, fieldlines::kMostLines,
                                        fieldlines::FieldLineSettings{}.n};

// What the computation, the drawing and the overlays read, named after the controls
// that hold them; at the start, the controls' design-time values.
struct Settings {
    // The main window's window sliders, at their maximum once it is made.
    std::int32_t bndx = kWindow.initial;
    std::int32_t bndy = kWindow.initial;
    bool kolor_b = true; // "Kolor 1 / 2": scheme 1
    std::int32_t lux = kLux.initial;
    std::int32_t mnoz = kMnoz.initial; // lowered to the slider's maximum when drawn
    bool mnozMax = false;              // the slider's maximum after the computation
    std::int32_t poziom_step = kPoziomStep.initial;
    std::int32_t silatla = kSilatla.initial;
    std::int32_t kolornamin = kKolornamin.initial;
    bool nitki_ch = false; // "Pokaż nitki auto."
    std::int32_t skok_nitek = kSkokNitek.initial;
    bool Kropki1 = true;
    bool Nazwy1 = false;
    bool signedCharges = false; // "Ładunki ze znakiem"
    bool linie_pola = false;
    std::int32_t ile_linii = kIleLinii.initial;
    bool ekwipot = false;
    std::string krok_ekwi; // as typed, without surrounding blanks; empty: automatic
    bool positiveTestCharge = false; // "Ładunek próbny dodatni"
    // "Obraz na bieżąco" (the windows'): every load, edit and setting change computes
    // and draws at once, as if "Licz" and "Rysuj" followed. Off at start: the four
    // steps stay.
    bool obraz_biezacy = false;
    // "Przyciągaj do siatki" (the windows'): the grid's step in cells (snapgrid.h);
    // 0: off, at start.
    std::int32_t siatka = 0;
    // "Mapa potencjału": the field image coloured by Phi in place of kolor_b's scheme.
    bool potentialMap = false;
    // The curves through chosen cells: the equipotential through each, labelled with
    // its Phi, and the field line through each (at most fieldlines::kMostPlacedCurves
    // of each).
    std::vector<fieldlines::PlacedPoint> equipotentialsThrough;
    std::vector<fieldlines::PlacedPoint> fieldLinesThrough;

    friend bool operator==(const Settings&, const Settings&) = default;

    // What each command reads of them.
    field::ComputeSettings compute() const { return {.bndx = bndx, .bndy = bndy, .kolornamin = kolornamin}; }
    // mnoz as given; the drawing of a picture lowers it to the slider's maximum.
    render::DrawSettings draw() const
    {
        return {.bndx = bndx,
                .bndy = bndy,
                .lux = lux,
                .mnoz = mnoz,
                .silatla = silatla,
                .nitki_ch = nitki_ch,
                .positiveTestCharge = positiveTestCharge};
    }
    render::ThreadSettings threads() const
    {
        return {.bndx = bndx, .bndy = bndy, .skok_nitek = skok_nitek, .positiveTestCharge = positiveTestCharge};
    }
    render::MarkerSettings markers() const
    {
        return {.Kropki1 = Kropki1, .Nazwy1 = Nazwy1, .signedCharges = signedCharges};
    }
    // The overlays the check boxes ask for, with the line count and the step; `valid`:
    // whether the step is automatic or a number (either decimal separator: the box's
    // users write their locale's). A step that is no number leaves the equipotentials'
    // step automatic.
    fieldlines::OverlaySettings overlays(bool& valid) const { return overlays(linie_pola, ekwipot, valid); }
    // The same for the overlays named (the layers on show, for a live update).
    fieldlines::OverlaySettings overlays(bool fieldLines, bool equipotentials, bool& valid) const;
    bool overlaysAsked() const
    {
        return linie_pola || ekwipot || !equipotentialsThrough.empty() || !fieldLinesThrough.empty();
    }
};

} // namespace zorvane::session
