#include "cli/rendercommand.h"

#include "session/headlesscontrols.h"
#include "cli/picturesurface.h"
#include "cli/textpainter.h"
#include "cli/workers.h"
#include "export/npywriter.h"
#include "export/picture.h"
#include "field/compute.h"
#include "fieldlines/overlays.h"
#include "fieldlines/potentialgrid.h"
#include "objects/examples.h"
#include "objects/loader.h"
#include "platform/ioerror.h"
#include "platform/safewrite.h"
#include "platform/textcodec.h"
#include "platform/version.h"
#include "pool/pool.h"
#include "render/fieldimage.h"
#include "render/markers.h"
#include "render/threads.h"
#include "session/model.h"
#include "session/options.h"
#include "session/picturerun.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

namespace zorvane::cli {

using platform::Control;
using platform::Status;
using session::Arguments;
using session::ShownLayer;
using session::OutputName;

namespace {

constexpr const char* kProgram = "zorvane-render";

std::string formatFloat(float v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(v));
    return buffer;
}

// The shortest text that reads back as the same double, in the C locale.
std::string formatDouble(double v)
{
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc{} ? std::string(buffer, end) : std::string();
}

constexpr std::size_t kPixels = std::size_t{field::kPictureSize} * field::kPictureSize;

// The picture layers, in one block of memory (3 MB: large pages, see
// largepages.cpp); the two smooth overlay layers only when the run draws overlays
// into a PNG.
struct PictureLayers {
    explicit PictureLayers(bool withOverlays) : memory(new std::uint32_t[3 * kPixels])
    {
        if (withOverlays) {
            fieldLines.emplace(field::kPictureSize, field::kPictureSize);
            equipotentials.emplace(field::kPictureSize, field::kPictureSize);
        }
    }

    std::unique_ptr<std::uint32_t[]> memory;
    PictureSurface obraz{field::kPictureSize, field::kPictureSize, memory.get()};
    PictureSurface nitki{field::kPictureSize, field::kPictureSize, memory.get() + kPixels};
    PictureSurface obiekty_i{field::kPictureSize, field::kPictureSize, memory.get() + 2 * kPixels};
    std::optional<render::OverlayLayer> fieldLines;
    std::optional<render::OverlayLayer> equipotentials;
};

// Everything the two windows hold, in their design-time state; the picture layers
// only when a picture is written, the potential grid only when it is written or
// the equipotentials are traced from it.
struct Session {
    session::Model model;
    session::HeadlessControls controls;
    std::unique_ptr<PictureLayers> layers;
    std::unique_ptr<fieldlines::PotentialGrid> potential;

    // Back to the design-time state for the next file, in place (the grid is 3 MB).
    // The layers need no clearing: each command clears the layer it draws, and a
    // layer that no command drew is hidden. The potential grid is written whole by
    // each computation.
    void reset()
    {
        std::destroy_at(&model);
        std::construct_at(&model);
        controls = session::HeadlessControls{};
    }
};

// What one objects file gave: its status, its report block and its error line.
struct FileResult {
    int status = kDone;
    std::string report;
    std::string error; // without the file's name
};

// What a picture (the PNG or the SVG) shows of each layer, for a --layer value.
struct Shown {
    render::ColourValue background = render::kWhite;
    bool field = false;
    bool threads = false;
    bool fieldLines = false;
    bool equipotentials = false;
    bool markers = false;
};

Shown shown(ShownLayer layer)
{
    switch (layer) {
    case ShownLayer::picture: return {render::kButtonFace, true, true, true, true, true};
    case ShownLayer::field: return {.field = true};
    case ShownLayer::threads: return {.threads = true};
    case ShownLayer::fieldLines: return {.fieldLines = true};
    case ShownLayer::equipotentials: return {.equipotentials = true};
    case ShownLayer::markers: return {.markers = true};
    }
    return {};
}

// The PNG's picture. The overlays, drawn only when asked for, lie smooth between the
// threads and the markers.
std::string picturePng(const Session& s, const Arguments& o)
{
    const Shown show = shown(o.layer);
    const PictureLayers& l = *s.layers;
    const auto shownLayer = [&](bool wanted, const PictureSurface& surface, Control control) {
        return wanted && s.controls.isVisible(control) ? &surface : nullptr;
    };
    render::PictureStack stack{.field = shownLayer(show.field, l.obraz, Control::obraz),
                               .threads = shownLayer(show.threads, l.nitki, Control::nitki),
                               .markers = shownLayer(show.markers, l.obiekty_i, Control::obiekty_i)};
    if (show.fieldLines && (o.settings.linie_pola || !o.settings.fieldLinesThrough.empty()))
        stack.fieldLines = &*l.fieldLines;
    if (show.equipotentials && (o.settings.ekwipot || !o.settings.equipotentialsThrough.empty()))
        stack.equipotentials = &*l.equipotentials;
    if (o.legend && o.settings.potentialMap && stack.field != nullptr)
        return exporting::picturePng(stack, show.background, s.model.potentialScale);
    return exporting::picturePng(stack, show.background);
}

std::string report(const Session& s, const Arguments& o)
{
    std::string text;
    for (const std::string& line : s.controls.memo())
        text += platform::displayText(line) + '\n';
    text += s.controls.caption(Control::Licz) + '\n';
    text += "nat_max: " + formatFloat(s.model.field.nat_max) + '\n';
    text += "nat_min: " + formatFloat(s.model.field.nat_min) + '\n';
    text += "skala: " + formatFloat(s.model.field.skala) + '\n';
    text += "mnoz: " + std::to_string(s.controls.mnoz.minimum()) + ".." + std::to_string(s.controls.mnoz.maximum()) + '\n';
    text += "poziom_step: " + std::to_string(s.controls.poziom_step.minimum()) + ".." +
            std::to_string(s.controls.poziom_step.maximum()) + '\n';
    text += s.controls.caption(Control::size_m) + '\n';
    // The overlays' lines only when they were asked for: without them the report is
    // what it always was.
    if (o.settings.linie_pola)
        text += "linie_pola: " + std::to_string(s.model.overlays.fieldLines.size()) + '\n';
    if (o.settings.ekwipot) {
        const fieldlines::Equipotentials& e = s.model.overlays.equipotentials;
        text += "ekwipotencjalne: " + std::to_string(e.lines.size()) + '\n';
        // Chosen levels have no step: the report lists them instead.
        if (!o.settings.krok_ekwi.empty()) {
            text += "krok_phi: " + formatDouble(e.step) + '\n';
        } else {
            text += "krok_phi: auto\n";
            text += "poziomy_phi:";
            for (const double level : e.levels)
                text += ' ' + formatDouble(level);
            text += '\n';
        }
        text += "zakres_phi: " + (e.low <= e.high ? formatDouble(e.low) + ".." + formatDouble(e.high) : "brak") + '\n';
    }
    return text;
}

// The text for a stream that failed, from what the last system call left in errno.
std::string streamError()
{
    return errno != 0 ? platform::writeErrorText(errno) : platform::ioErrorText(5);
}

// "File not found" for an output names nothing that could be missing but its folder;
// say which folder.
std::string missingFolder(const std::string& name, const std::string& reason)
{
    if (reason != platform::ioErrorText(2))
        return reason;
    const std::filesystem::path folder = std::filesystem::path(name).parent_path();
    std::error_code error;
    if (folder.empty() || std::filesystem::is_directory(folder, error))
        return reason;
    return "the folder '" + folder.string() + "' does not exist";
}

// One file's outputs as bytes, ready to write.
struct Encoded {
    std::string png;
    std::string npy;
    std::string svg;
    std::string potentialNpy;
};

template <typename T>
std::future<T> ready(T value)
{
    std::promise<T> promise;
    promise.set_value(std::move(value));
    return promise.get_future();
}

class Run {
public:
    Run(const Arguments& o, std::ostream& out, std::ostream& err) : m_o(o), m_out(out), m_err(err) {}

    int all()
    {
        const std::size_t count = m_o.objectsFiles.size();
        int status = kDone;
        if (count == 1) {
            Session& s = session(m_sessions.emplace_back());
            FileResult result = render(s, 0);
            if (result.status == kDone)
                result = write(encode(s), 0, std::move(result));
            status = print(0, result);
        } else {
            status = several();
        }
        m_out.flush();
        if (!m_out) {
            m_err << kProgram << ": cannot write standard output: " << platform::errorBoxText(streamError()) << '\n';
            status = std::max(status, kWriteFailed);
        }
        // Once for the run, however many names and files: the picture is written all
        // the same.
        for (const std::unique_ptr<Session>& s : m_sessions) {
            if (s && s->layers && !s->layers->obiekty_i.fontWarning().empty()) {
                m_err << kProgram << ": " << s->layers->obiekty_i.fontWarning() << '\n';
                break;
            }
        }
        return status;
    }

private:
    // The files are shared among the pool's threads, each drawing one file after
    // another in a session of its own, and each file's computation shares its work
    // with the threads idle at the time. The encoded files are written by a few
    // writers at once, so that the waits for the disk overlap the drawing, at most
    // kInFlight files ahead of the first one not yet written; each file's block is
    // printed as soon as those before it are.
    int several()
    {
        const std::size_t count = m_o.objectsFiles.size();
        pool::Pool& threads = pool::shared();
        const int sessions = static_cast<int>(std::min<std::size_t>(count, static_cast<std::size_t>(threads.threads())));
        const std::size_t inFlight = std::max<std::size_t>(8, 2 * static_cast<std::size_t>(sessions));
        m_sessions.resize(static_cast<std::size_t>(sessions));
        if (m_o.png.given() && m_o.settings.Nazwy1)
            startTextPainter();
        std::vector<std::promise<FileResult>> promised(count);
        std::vector<std::shared_future<FileResult>> done;
        done.reserve(count);
        for (std::promise<FileResult>& promise : promised)
            done.push_back(promise.get_future().share());
        std::mutex printing;
        int status = kDone;
        std::size_t printed = 0;
        // With `printing` held.
        const auto printReady = [&](bool wait) {
            for (; printed < count &&
                   (wait || done[printed].wait_for(std::chrono::seconds(0)) == std::future_status::ready);
                 ++printed)
                status = std::max(status, print(printed, done[printed].get()));
        };
        std::atomic<int> nextSession{0};
        struct Slot {
            std::unique_ptr<Session>* s = nullptr;
        };
        {
            Workers writers(4);
            pool::forEachWith<Slot>(
                static_cast<int>(count),
                [&](int file, Slot& slot) {
                    const auto k = static_cast<std::size_t>(file);
                    if (slot.s == nullptr)
                        slot.s = &m_sessions[static_cast<std::size_t>(nextSession++)];
                    if (k >= inFlight)
                        done[k - inFlight].wait();
                    try {
                        Session& s = session(*slot.s);
                        FileResult result = render(s, k);
                        if (result.status != kDone || !anyOutput()) {
                            promised[k].set_value(std::move(result));
                        } else {
                            auto bytes = std::make_shared<Encoded>(encode(s));
                            writers.run([this, k, bytes, &promised, r = std::move(result)]() mutable {
                                promised[k].set_value(write(std::move(*bytes), k, std::move(r)));
                            });
                        }
                    } catch (...) {
                        // No thread waits for this file in vain; the run ends with the failure.
                        promised[k].set_exception(std::current_exception());
                        throw;
                    }
                    const std::lock_guard lock(printing);
                    printReady(false);
                },
                sessions);
        }
        const std::lock_guard lock(printing);
        printReady(true);
        return status;
    }

    // Starts the painter of the names here rather than on the first thread to draw
    // one: Qt's application object belongs to the thread that makes it.
    static void startTextPainter()
    {
        std::string error;
        if (TextPainter* painter = textPainter(error))
            (void)painter->missingFonts();
    }

    bool anyOutput() const
    {
        return std::ranges::any_of(m_o.outputs(), [](const auto& output) { return output.first->given(); });
    }

    // The session in `s`, made or set back to the design-time state for the next file.
    Session& session(std::unique_ptr<Session>& s)
    {
        if (!s)
            s = std::make_unique<Session>(); // 3 MB of grid
        else
            s->reset();
        // The SVG needs the field image's pixels; its other layers are vector elements.
        if ((m_o.png.given() || m_o.svg.given()) && !s->layers)
            s->layers = std::make_unique<PictureLayers>(m_o.png.given() && m_o.settings.overlaysAsked());
        if ((m_o.potentialNpy.given() || m_o.settings.ekwipot || m_o.settings.potentialMap) && !s->potential)
            s->potential = std::make_unique<fieldlines::PotentialGrid>();
        return *s;
    }

    // Loads, computes and draws file k in `s`.
    FileResult render(Session& s, std::size_t k)
    {
        const Arguments& o = m_o;
        const bool picture = o.png.given() || o.svg.given();
        s.controls.onClick = [&s, &o, picture](Control control) {
            if (!picture)
                return;
            // The SVG writes the names as text: without a PNG the markers layer, and
            // Qt for its names, are not needed.
            if (control == Control::pok_ob && o.png.given())
                render::showObjects(s.layers->obiekty_i, s.model.table, o.settings.markers(),
                                    s.controls);
            else if (control == Control::rys_nit)
                render::drawThreads(s.layers->nitki, s.model.field, o.settings.threads(), s.controls);
        };

        FileResult result;
        // "...podczas ładowania" is checked at design time: the load draws the markers.
        if (Status loaded = objects::load(s.model.table, o.objectsFiles[k], true, s.controls); !loaded.ok()) {
            // A quoted line is shown as the windows would show it.
            result.status = kLoadFailed;
            result.error = platform::displayText(platform::errorBoxText(loaded.message()));
            return result;
        }
        // The SVG draws the overlays from their geometry: their smooth layers are the PNG's.
        session::PictureTargets targets{.potential = s.potential.get()};
        if (picture) {
            targets.obraz = &s.layers->obraz;
            if (o.png.given() && s.layers->fieldLines) {
                targets.fieldLines = &*s.layers->fieldLines;
                targets.equipotentials = &*s.layers->equipotentials;
            }
        }
        if (Status made = session::drawPicture(s.model, o.settings, targets, s.controls.mnoz, s.controls);
            !made.ok()) {
            // A step too fine for this file's potential: the option's value is at fault.
            result.status = kBadUsage;
            // A refused point names its option already.
            result.error = made.message().starts_with("--") ? made.message() : "--equipotentials: " + made.message();
            return result;
        }
        if (picture) {
            if (const std::string& textError = s.layers->obiekty_i.textError(); !textError.empty()) {
                result.status = kWriteFailed;
                result.error = textError;
                return result;
            }
        }
        if (o.report)
            result.report = report(s, o);
        return result;
    }

    // The outputs of the file drawn in `s`, as bytes.
    Encoded encode(const Session& s) const
    {
        Encoded bytes;
        if (m_o.png.given())
            bytes.png = picturePng(s, m_o);
        if (m_o.npy.given())
            bytes.npy = exporting::poleNpy(s.model.field.pole);
        if (m_o.svg.given())
            bytes.svg = svg(s);
        if (m_o.potentialNpy.given())
            bytes.potentialNpy = exporting::potentialNpy(s.potential->values());
        return bytes;
    }

    // The picture of --layer as SVG, from the geometry the layers are drawn from: the
    // field image as the PNG would show it, the rest as vector elements.
    std::string svg(const Session& s) const
    {
        const Arguments& o = m_o;
        const Shown show = shown(o.layer);
        exporting::SvgLayers layers;
        layers.background = show.background;
        layers.fieldLines = show.fieldLines;
        layers.equipotentials = show.equipotentials;
        layers.placedCurves = show.fieldLines || show.equipotentials;
        if (show.field && s.controls.isVisible(Control::obraz)) {
            layers.field = &s.layers->obraz;
            if (o.legend && o.settings.potentialMap)
                layers.legend = s.model.potentialScale;
        }
        if (show.threads && o.settings.nitki_ch && s.controls.isVisible(Control::nitki))
            layers.threads = o.settings.skok_nitek;
        layers.positiveTestCharge = o.settings.positiveTestCharge;
        if (show.markers && s.controls.isVisible(Control::obiekty_i))
            layers.markers = o.settings.markers();
        return exporting::pictureSvg(s.model, layers);
    }

    // Writes file k's outputs; the first that fails ends it.
    FileResult write(Encoded bytes, std::size_t k, FileResult result) const
    {
        const std::string& file = m_o.objectsFiles[k];
        const std::array<std::string*, 4> contents{&bytes.png, &bytes.npy, &bytes.svg, &bytes.potentialNpy};
        const auto outputs = m_o.outputs();
        for (std::size_t n = 0; n < outputs.size(); ++n) {
            if (outputs[n].first->given() && !write(*outputs[n].first, file, k, result, *contents[n]))
                return result;
        }
        return result;
    }

    bool write(const OutputName& output, const std::string& file, std::size_t k, FileResult& result,
               std::string_view bytes) const
    {
        if (output.standardOutput()) {
            // The only output there: parseArguments refuses two, or one with --report.
            errno = 0;
            m_out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            m_out.flush();
            if (m_out)
                return true;
            result.status = kWriteFailed;
            result.error = "cannot write standard output: " + platform::errorBoxText(streamError());
            return false;
        }
        const std::string name = output.expand(file, k + 1);
        // A picture written in place is better than none where the folder is not ours.
        const Status written = platform::writeFileSafely(name, bytes, platform::InPlace::whenNoTemporary);
        if (written.ok())
            return true;
        result.status = kWriteFailed;
        result.error = "cannot write '" + name + "': " + platform::errorBoxText(missingFolder(name, written.message()));
        return false;
    }

    // Prints file k's report block or error; returns its status.
    int print(std::size_t k, const FileResult& result)
    {
        const bool several = m_o.objectsFiles.size() > 1;
        const std::string& file = m_o.objectsFiles[k];
        if (result.status != kDone) {
            // With one file a load failure shows the error box's text alone.
            if (several)
                m_err << file << ": " << result.error << '\n';
            else if (result.status == kLoadFailed)
                m_err << result.error << '\n';
            else
                m_err << kProgram << ": " << result.error << '\n';
            return result.status;
        }
        if (m_o.report) {
            if (several)
                m_out << file << ":\n";
            m_out << result.report;
        }
        return result.status;
    }

    const Arguments& m_o;
    std::ostream& m_out;
    std::ostream& m_err;
    std::vector<std::unique_ptr<Session>> m_sessions;
};

} // namespace

int runRender(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    const session::ParsedArguments parsed = session::parseArguments(arguments);
    switch (parsed.kind) {
    case session::ParsedArguments::Kind::Help:
        out << session::usageText();
        return kDone;
    case session::ParsedArguments::Kind::Version:
        out << kProgram << ' ' << platform::kVersion << '\n';
        return kDone;
    case session::ParsedArguments::Kind::Examples:
        for (const objects::Example& example : objects::examples())
            out << example.file << '\t' << example.english.title << '\t' << example.english.description << '\n';
        return kDone;
    case session::ParsedArguments::Kind::Error:
        err << kProgram << ": " << parsed.error << "\nTry 'zorvane-render --help'.\n";
        return kBadUsage;
    case session::ParsedArguments::Kind::Run:
        break;
    }
    if (parsed.arguments.jobs == 0)
        return Run(parsed.arguments, out, err).all();
    // For this run only: the tests and the benchmarks run many in one process.
    pool::Pool& threads = pool::shared();
    const int before = threads.threads();
    threads.setThreads(parsed.arguments.jobs);
    const int status = Run(parsed.arguments, out, err).all();
    threads.setThreads(before);
    return status;
}

} // namespace zorvane::cli
