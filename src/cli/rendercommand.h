#pragma once


#include <ostream>
#include <string>
#include <vector>

// zorvane-render's command flow: parse the options, set the controls as a person
// would, then for each objects file load ("Ładuj plik obiektów"), compute ("Licz")
// and draw ("Rysuj", with "Rysuj nitki" and "Pokaż obiekty" as the menu options make
// them run), starting from the windows' design-time state, with the overlays asked
// for made by the computation and drawn after the field image; then write the PNG,
// the .npy, the SVG, the potential's .npy and the report. Only what the run asks for
// is made: no picture without -o or --svg, no potential without --potential-npy,
// and Qt (for the names) only when names are drawn into a PNG.
namespace zorvane::cli {

// Exit statuses; with several files, the highest of theirs.
inline constexpr int kDone = 0;
inline constexpr int kLoadFailed = 1;   // the error box's text alone on stderr
inline constexpr int kBadUsage = 2;     // a message naming the bad option or value
inline constexpr int kWriteFailed = 3;  // an output file could not be written

// The whole run; returns the exit status. `arguments` starts with the program's
// name. Output and error text are UTF-8; a PNG or .npy written to "-" goes to `out`.
int runRender(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace zorvane::cli
