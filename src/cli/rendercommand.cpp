#include "cli/rendercommand.h"

#include "cli/clicontrols.h"
#include "cli/npywriter.h"
#include "qt/qtsurface.h"
#include "field/compute.h"
#include "objects/loader.h"
#include "platform/ioerror.h"
#include "platform/textcodec.h"
#include "render/compose.h"
#include "render/fieldimage.h"
#include "render/markers.h"
#include "render/model.h"
#include "render/threads.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <charconv>
#include <cstdio>
#include <iostream>
#include <memory>
#include <vector>

namespace zorvane::cli {

using platform::Control;
using qt::QtSurface;

namespace {

constexpr const char* kProgram = "zorvane-render";

struct IntOption {
    const char* name;
    std::int32_t min;
    std::int32_t max;
};

std::string describe(const IntOption& o)
{
    return "--" + std::string(o.name) + " takes a whole number in " + std::to_string(o.min) + ".." +
           std::to_string(o.max);
}

// A whole decimal number, nothing before or after it.
bool parseInt(const std::string& text, std::int32_t& value)
{
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    return ec == std::errc{} && end == last && !text.empty();
}

// Sets `value` or returns the error naming the option and the value.
std::string intValue(const std::string& text, const IntOption& o, std::int32_t& value)
{
    std::int32_t v = 0;
    if (!parseInt(text, v) || v < o.min || v > o.max)
        return "bad value '" + text + "': " + describe(o);
    value = v;
    return {};
}

std::string utf8(const QString& s)
{
    return s.toStdString();
}

std::string formatFloat(float v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(v));
    return buffer;
}

} // namespace

std::string usageText()
{
    return "Usage: zorvane-render [OPTIONS] OBJECTS_FILE\n"
           "Loads an objects file, computes its field and draws it without windows.\n"
           "\n"
           "  --window X,Y         window sliders, each 1..500 (500,500)\n"
           "  --scheme 1|2         colour scheme: 1 = \"Kolor 1 / 2\" checked, 2 = unchecked (1)\n"
           "  --lux N              brightness limit, 0..255 (200)\n"
           "  --mnoz N|max         brightness multiplier, 0..10000, or the slider's maximum\n"
           "                       after the computation (0)\n"
           "  --silatla N          direction channels' mid value, 1..127 (127)\n"
           "  --kolornamin N       brightness at the weakest point, 1..90 (20)\n"
           "  --threads            also draw the threads\n"
           "  --skok N             thread step, 5..50 (8)\n"
           "  --markers LIST       none, dots, names or dots,names (dots)\n"
           "  --layer NAME         what the PNG shows: picture, or one layer alone on white:\n"
           "                       field, threads, markers (picture)\n"
           "  -o FILE              write the 500 x 500 picture as PNG\n"
           "  --npy FILE           write the grid as .npy: (501, 501, 3) '<f4', [column][row][x, y, z]\n"
           "  --report             print the listing, the computed numbers and slider ranges\n"
           "  -h, --help           show this text\n"
           "  --version            show the version\n"
           "\n"
           "Exit status: 0 done, 1 the file could not be loaded, 2 bad usage,\n"
           "3 an output file could not be written.\n";
}

ParsedArguments parseArguments(const QStringList& arguments)
{
    ParsedArguments result;
    RenderOptions& o = result.options;

    QCommandLineParser parser;
    const QCommandLineOption window(QStringLiteral("window"), {}, QStringLiteral("X,Y"));
    const QCommandLineOption scheme(QStringLiteral("scheme"), {}, QStringLiteral("1|2"));
    const QCommandLineOption lux(QStringLiteral("lux"), {}, QStringLiteral("N"));
    const QCommandLineOption mnoz(QStringLiteral("mnoz"), {}, QStringLiteral("N"));
    const QCommandLineOption silatla(QStringLiteral("silatla"), {}, QStringLiteral("N"));
    const QCommandLineOption kolornamin(QStringLiteral("kolornamin"), {}, QStringLiteral("N"));
    const QCommandLineOption threads(QStringLiteral("threads"));
    const QCommandLineOption skok(QStringLiteral("skok"), {}, QStringLiteral("N"));
    const QCommandLineOption markers(QStringLiteral("markers"), {}, QStringLiteral("LIST"));
    const QCommandLineOption layer(QStringLiteral("layer"), {}, QStringLiteral("NAME"));
    const QCommandLineOption png(QStringLiteral("o"), {}, QStringLiteral("FILE"));
    const QCommandLineOption npy(QStringLiteral("npy"), {}, QStringLiteral("FILE"));
    const QCommandLineOption report(QStringLiteral("report"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOptions({window, scheme, lux, mnoz, silatla, kolornamin, threads, skok, markers, layer, png, npy,
                       report, help, version});

    if (!parser.parse(arguments)) {
        result.error = utf8(parser.errorText());
        return result;
    }
    if (parser.isSet(help)) {
        result.kind = ParsedArguments::Kind::Help;
        return result;
    }
    if (parser.isSet(version)) {
        result.kind = ParsedArguments::Kind::Version;
        return result;
    }

    std::string error;
    const auto setInt = [&](const QCommandLineOption& option, const IntOption& range, std::int32_t& value) {
        if (error.empty() && parser.isSet(option))
            error = intValue(utf8(parser.value(option)), range, value);
    };

    if (parser.isSet(window)) {
        const std::string text = utf8(parser.value(window));
        const auto comma = text.find(',');
        std::int32_t x = 0;
        std::int32_t y = 0;
        if (comma == std::string::npos || !parseInt(text.substr(0, comma), x) ||
            !parseInt(text.substr(comma + 1), y) || x < 1 || x > field::kPictureSize || y < 1 || y > field::kPictureSize)
            error = "bad value '" + text + "': --window takes X,Y, each a whole number in 1..500";
        o.bndx = x;
        o.bndy = y;
    }
    if (error.empty() && parser.isSet(scheme)) {
        const std::string text = utf8(parser.value(scheme));
        if (text == "1" || text == "2")
            o.kolor_b = text == "1";
        else
            error = "bad value '" + text + "': --scheme takes 1 or 2";
    }
    setInt(lux, {"lux", 0, 255}, o.lux);
    if (error.empty() && parser.isSet(mnoz) && parser.value(mnoz) == QStringLiteral("max"))
        o.mnozMax = true;
    else
        setInt(mnoz, {"mnoz", 0, 10000}, o.mnoz);
    setInt(silatla, {"silatla", 1, 127}, o.silatla);
    setInt(kolornamin, {"kolornamin", 1, 90}, o.kolornamin);
    setInt(skok, {"skok", 5, 50}, o.skok_nitek);
    o.threads = parser.isSet(threads);
    if (error.empty() && parser.isSet(markers)) {
        const std::string text = utf8(parser.value(markers));
        if (text == "none" || text == "dots" || text == "names" || text == "dots,names" || text == "names,dots") {
            o.Kropki1 = text.find("dots") != std::string::npos;
            o.Nazwy1 = text.find("names") != std::string::npos;
        } else {
            error = "bad value '" + text + "': --markers takes none, dots, names or dots,names";
        }
    }
    if (error.empty() && parser.isSet(layer)) {
        const std::string text = utf8(parser.value(layer));
        if (text == "picture")
            o.layer = Layer::picture;
        else if (text == "field")
            o.layer = Layer::field;
        else if (text == "threads")
            o.layer = Layer::threads;
        else if (text == "markers")
            o.layer = Layer::markers;
        else
            error = "bad value '" + text + "': --layer takes picture, field, threads or markers";
    }
    if (parser.isSet(png))
        o.pngFile = parser.value(png).toLocal8Bit().toStdString();
    if (parser.isSet(npy))
        o.npyFile = parser.value(npy).toLocal8Bit().toStdString();
    o.report = parser.isSet(report);

    const QStringList files = parser.positionalArguments();
    if (error.empty() && files.size() != 1)
        error = files.isEmpty() ? "missing OBJECTS_FILE" : "only one OBJECTS_FILE is taken, got " +
                                                               std::to_string(files.size());
    if (error.empty() && (o.pngFile.empty() != !parser.isSet(png) || o.npyFile.empty() != !parser.isSet(npy)))
        error = "an output file name is empty";
    if (!error.empty()) {
        result.error = error;
        return result;
    }
    o.objectsFile = files.front().toLocal8Bit().toStdString();
    result.kind = ParsedArguments::Kind::Run;
    return result;
}

namespace {
// Standard error carries only the error box's text or a usage message, so Qt's own
// notes about the platform (a missing runtime folder and the like) are dropped;
// critical and fatal messages still show.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::cerr << message.toStdString() << '\n';
}
} // namespace

void ensureGuiApplication()
{
    if (QCoreApplication::instance() != nullptr)
        return;
    qInstallMessageHandler(quietMessages);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "zorvane-render";
    static char* argv[] = {name, nullptr};
    // Lives for the rest of the process, as an application object does.
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

namespace {

// Everything the two windows hold, in their design-time state.
struct Session {
    render::Model model;
    QtSurface obraz{field::kPictureSize, field::kPictureSize};
    QtSurface nitki{field::kPictureSize, field::kPictureSize};
    QtSurface obiekty_i{field::kPictureSize, field::kPictureSize};
    CliControls controls;
};

bool writePng(const Session& s, const RenderOptions& o)
{
    std::vector<const render::Surface*> layers;
    const auto add = [&](const QtSurface& surface, Control control) {
        if (s.controls.isVisible(control))
            layers.push_back(&surface);
    };
    render::ColourValue background = render::kWhite;
    switch (o.layer) {
    case Layer::picture:
        background = render::kButtonFace;
        add(s.obraz, Control::obraz);
        add(s.nitki, Control::nitki);
        add(s.obiekty_i, Control::obiekty_i);
        break;
    case Layer::field: add(s.obraz, Control::obraz); break;
    case Layer::threads: add(s.nitki, Control::nitki); break;
    case Layer::markers: add(s.obiekty_i, Control::obiekty_i); break;
    }
    QtSurface picture(field::kPictureSize, field::kPictureSize);
    render::compose(layers, background, picture);
    return picture.image().save(QString::fromLocal8Bit(o.pngFile.c_str()), "PNG");
}

void writeReport(const Session& s, std::ostream& out)
{
    for (const std::string& line : s.controls.memo())
        out << platform::displayText(line) << '\n';
    out << s.controls.caption(Control::Licz) << '\n';
    out << "nat_max: " << formatFloat(s.model.field.nat_max) << '\n';
    out << "nat_min: " << formatFloat(s.model.field.nat_min) << '\n';
    out << "skala: " << formatFloat(s.model.field.skala) << '\n';
    out << "mnoz: " << s.controls.mnoz.minimum() << ".." << s.controls.mnoz.maximum() << '\n';
    out << "poziom_step: " << s.controls.poziom_step.minimum() << ".." << s.controls.poziom_step.maximum() << '\n';
    out << s.controls.caption(Control::size_m) << '\n';
}

} // namespace

int runRender(const QStringList& arguments, std::ostream& out, std::ostream& err)
{
    const ParsedArguments parsed = parseArguments(arguments);
    switch (parsed.kind) {
    case ParsedArguments::Kind::Help:
        out << usageText();
        return kDone;
    case ParsedArguments::Kind::Version:
        out << kVersionLine << '\n';
        return kDone;
    case ParsedArguments::Kind::Error:
        err << kProgram << ": " << parsed.error << "\nTry 'zorvane-render --help'.\n";
        return kBadUsage;
    case ParsedArguments::Kind::Run:
        break;
    }
    const RenderOptions& o = parsed.options;
    ensureGuiApplication();

    auto session = std::make_unique<Session>(); // 3 MB of grid
    Session& s = *session;
    s.model.weights = render::chooseScheme(o.kolor_b);
    (void)s.controls.mnoz.setPosition(o.mnoz);
    s.controls.onClick = [&](Control control) {
        if (control == Control::pok_ob)
            render::showObjects(s.obiekty_i, s.model.table, {.Kropki1 = o.Kropki1, .Nazwy1 = o.Nazwy1}, s.controls);
        else if (control == Control::rys_nit)
            render::drawThreads(s.nitki, s.model.field, {.bndx = o.bndx, .bndy = o.bndy, .skok_nitek = o.skok_nitek},
                                s.controls);
    };

    // "...podczas ładowania" is checked at design time: the load draws the markers.
    if (platform::Status loaded = objects::load(s.model.table, o.objectsFile, true, s.controls); !loaded.ok()) {
        // A quoted line is shown as the windows would show it.
        err << platform::displayText(platform::errorBoxText(loaded.message())) << '\n';
        return kLoadFailed;
    }
    field::compute(s.model.field, s.model.table, {.bndx = o.bndx, .bndy = o.bndy, .kolornamin = o.kolornamin}, s.controls);
    if (o.mnozMax)
        (void)s.controls.mnoz.setPosition(s.controls.mnoz.maximum());
    render::draw(s.obraz, s.model.field,
                 {.bndx = o.bndx,
                  .bndy = o.bndy,
                  .lux = o.lux,
                  .mnoz = s.controls.mnoz.position(),
                  .silatla = o.silatla,
                  .nitki_ch = o.threads},
                 s.model.weights, s.controls);

    if (!o.pngFile.empty() && !writePng(s, o)) {
        err << kProgram << ": cannot write '" << o.pngFile << "'\n";
        return kWriteFailed;
    }
    if (!o.npyFile.empty() && !writeNpy(o.npyFile, s.model.field.pole)) {
        err << kProgram << ": cannot write '" << o.npyFile << "'\n";
        return kWriteFailed;
    }
    if (o.report)
        writeReport(s, out);
    return kDone;
}

} // namespace zorvane::cli
