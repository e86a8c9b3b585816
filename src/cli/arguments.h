#pragma once

#include "cli/outputname.h"
#include "fieldlines/overlays.h"
#include "session/controlranges.h"
#include "session/picturerun.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// zorvane-render's command line: the options, read from a table, into the settings
// of one run.
namespace zorvane::cli {

enum class Layer { picture, field, threads, fieldLines, equipotentials, markers };

struct RenderOptions {
    std::vector<std::string> objectsFiles; // at least one
    std::int32_t bndx = 500;
    std::int32_t bndy = 500;
    bool kolor_b = true;
    std::int32_t lux = session::kLux.initial;
    std::int32_t mnoz = session::kMnoz.initial;
    bool mnozMax = false; // the slider's maximum after the computation
    std::int32_t silatla = session::kSilatla.initial;
    std::int32_t kolornamin = session::kKolornamin.initial;
    bool threads = false; // "Pokaż nitki auto." checked
    std::int32_t skok_nitek = session::kSkokNitek.initial;
    bool Kropki1 = true;
    bool Nazwy1 = false;
    // --field-lines, --equipotentials: what the computation adds to the grid.
    fieldlines::OverlaySettings overlays;
    // Directions shown as the force on a positive test charge (-F) instead of F.
    bool positiveTestCharge = false;
    Layer layer = Layer::picture; // what the PNG and the SVG show
    OutputName png; // empty: none; "-": standard output
    OutputName npy;
    OutputName svg;
    OutputName potentialNpy;
    bool report = false;
    // --jobs: the threads the run may use, the run's own included; 0: as the
    // program's pool takes them (ZORVANE_THREADS, else every processor it may run on).
    std::int32_t jobs = 0;

    bool overlaysAsked() const { return overlays.fieldLines || overlays.equipotentials; }
    // What the picture is drawn from.
    session::PictureSettings pictureSettings() const
    {
        return {.bndx = bndx,
                .bndy = bndy,
                .kolor_b = kolor_b,
                .lux = lux,
                .mnoz = mnoz,
                .mnozMax = mnozMax,
                .silatla = silatla,
                .kolornamin = kolornamin,
                .threads = threads,
                .skok_nitek = skok_nitek,
                .overlays = overlays,
                .positiveTestCharge = positiveTestCharge};
    }
    // Every output file, in the order they are written, with its option.
    std::array<std::pair<const OutputName*, const char*>, 4> outputs() const
    {
        return {{{&png, "-o"}, {&npy, "--npy"}, {&svg, "--svg"}, {&potentialNpy, "--potential-npy"}}};
    }
};

struct ParsedArguments {
    enum class Kind { Run, Help, Version, Examples, Error };
    Kind kind = Kind::Error;
    RenderOptions options;
    std::string error; // for Kind::Error: names the bad option or value
};

// `arguments` starts with the program's name. Options may come before, between and
// after the files; "--" ends them. A long option's value follows it or an "=";
// short options may be run together ("-ho FILE"); a value given twice counts the
// last time. Several unknown options are all named.
ParsedArguments parseArguments(const std::vector<std::string>& arguments);
std::string usageText();

} // namespace zorvane::cli
