#pragma once

#include <QStringList>

#include <cstdint>
#include <ostream>
#include <string>

// zorvane-render's command flow: parse the options, set the controls as a person
// would, then load ("Ładuj plik obiektów"), compute ("Licz") and draw ("Rysuj", with
// "Rysuj nitki" and "Pokaż obiekty" as the menu options make them run), starting
// from the windows' design-time state; then write the PNG, the .npy and the report.
namespace zorvane::cli {

inline constexpr const char* kVersionLine = "zorvane-render 1.6.1.0";

// Exit statuses.
inline constexpr int kDone = 0;
inline constexpr int kLoadFailed = 1;   // the error box's text alone on stderr
inline constexpr int kBadUsage = 2;     // a message naming the bad option or value
inline constexpr int kWriteFailed = 3;  // an output file could not be written

enum class Layer { picture, field, threads, markers };

struct RenderOptions {
    std::string objectsFile;
    std::int32_t bndx = 500;
    std::int32_t bndy = 500;
    bool kolor_b = true;
    std::int32_t lux = 200;
    std::int32_t mnoz = 0;
    bool mnozMax = false; // the slider's maximum after the computation
    std::int32_t silatla = 127;
    std::int32_t kolornamin = 20;
    bool threads = false; // "Pokaż nitki auto." checked
    std::int32_t skok_nitek = 8;
    bool Kropki1 = true;
    bool Nazwy1 = false;
    Layer layer = Layer::picture;
    std::string pngFile; // empty: none
    std::string npyFile;
    bool report = false;
};

struct ParsedArguments {
    enum class Kind { Run, Help, Version, Error };
    Kind kind = Kind::Error;
    RenderOptions options;
    std::string error; // for Kind::Error: names the bad option or value
};

// `arguments` starts with the program's name, as QCoreApplication::arguments().
ParsedArguments parseArguments(const QStringList& arguments);
std::string usageText();

// The whole run; returns the exit status. Output and error text are UTF-8.
int runRender(const QStringList& arguments, std::ostream& out, std::ostream& err);

// Names are drawn with Qt's fonts, which need a QGuiApplication: makes one (on the
// offscreen platform unless QT_QPA_PLATFORM says otherwise, with Qt's notes and
// warnings kept off standard error) when none exists yet.
void ensureGuiApplication();

} // namespace zorvane::cli
