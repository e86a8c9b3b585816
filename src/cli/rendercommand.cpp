#include "cli/rendercommand.h"

#include "cli/clicontrols.h"
#include "cli/npywriter.h"
#include "cli/picturesurface.h"
#include "cli/pngencoder.h"
#include "field/compute.h"
#include "objects/loader.h"
#include "platform/ioerror.h"
#include "platform/safewrite.h"
#include "platform/textcodec.h"
#include "render/fieldimage.h"
#include "render/markers.h"
#include "render/model.h"
#include "render/threads.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <future>
#include <initializer_list>
#include <memory>
#include <string_view>

namespace zorvane::cli {

using platform::Control;
using platform::Status;

namespace {

constexpr const char* kProgram = "zorvane-render";

std::string formatFloat(float v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(v));
    return buffer;
}

// The three picture layers and the picture composed from them, in one block of
// memory (4 MB: large pages, see largepages.cpp).
struct Layers {
    static constexpr std::size_t kPixels = std::size_t{field::kPictureSize} * field::kPictureSize;
    std::unique_ptr<std::uint32_t[]> memory{new std::uint32_t[4 * kPixels]};
    PictureSurface obraz{field::kPictureSize, field::kPictureSize, memory.get()};
    PictureSurface nitki{field::kPictureSize, field::kPictureSize, memory.get() + kPixels};
    PictureSurface obiekty_i{field::kPictureSize, field::kPictureSize, memory.get() + 2 * kPixels};
    PictureSurface picture{field::kPictureSize, field::kPictureSize, memory.get() + 3 * kPixels};
};

// Everything the two windows hold, in their design-time state; the picture layers
// only when a picture is written.
struct Session {
    render::Model model;
    CliControls controls;
    std::unique_ptr<Layers> layers;

    // Back to the design-time state for the next file, in place (the grid is 3 MB).
    void reset()
    {
        std::destroy_at(&model);
        std::construct_at(&model);
        controls = CliControls{};
        if (layers) {
            for (PictureSurface* layer : {&layers->obraz, &layers->nitki, &layers->obiekty_i})
                layer->fillRect(0, 0, layer->width(), layer->height(), render::kWhite);
        }
    }
};

// What one objects file gave: its status, its report block and its error line.
struct FileResult {
    int status = kDone;
    std::string report;
    std::string error; // without the file's name
};

void composePicture(const Session& s, Layer layer)
{
    std::vector<const PictureSurface*> visible;
    const auto add = [&](const PictureSurface& surface, Control control) {
        if (s.controls.isVisible(control))
            visible.push_back(&surface);
    };
    render::ColourValue background = render::kWhite;
    Layers& l = *s.layers;
    switch (layer) {
    case Layer::picture:
        background = render::kButtonFace;
        add(l.obraz, Control::obraz);
        add(l.nitki, Control::nitki);
        add(l.obiekty_i, Control::obiekty_i);
        break;
    case Layer::field: add(l.obraz, Control::obraz); break;
    case Layer::threads: add(l.nitki, Control::nitki); break;
    case Layer::markers: add(l.obiekty_i, Control::obiekty_i); break;
    }
    compose(visible, background, l.picture);
}

std::string report(const Session& s)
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
    return text;
}

// The text for a stream that failed, from what the last system call left in errno.
std::string streamError()
{
    return errno != 0 ? platform::systemErrorText(errno) : platform::ioErrorText(5);
}

class Run {
public:
    Run(const RenderOptions& o, std::ostream& out, std::ostream& err) : m_o(o), m_out(out), m_err(err) {}

    int all()
    {
        const std::size_t count = m_o.objectsFiles.size();
        int status = kDone;
        if (count == 1) {
            Session& s = session(0);
            FileResult result = render(s, 0);
            if (result.status == kDone)
                result = writeOutputs(s, 0, std::move(result));
            status = print(0, result);
        } else {
            // While one file's picture is encoded and written, the next is computed
            // and drawn in the other session.
            std::vector<std::future<FileResult>> pending(count);
            std::size_t printed = 0;
            for (std::size_t k = 0; k < count; ++k) {
                if (k >= 2 && pending[k - 2].valid())
                    pending[k - 2].wait();
                Session& s = session(k % 2);
                FileResult result = render(s, k);
                if (result.status != kDone || (!m_o.png.given() && !m_o.npy.given())) {
                    std::promise<FileResult> done;
                    done.set_value(std::move(result));
                    pending[k] = done.get_future();
                } else {
                    pending[k] = std::async(std::launch::async, [this, &s, k, r = std::move(result)]() mutable {
                        return writeOutputs(s, k, std::move(r));
                    });
                }
                for (; printed <= k && pending[printed].wait_for(std::chrono::seconds(0)) == std::future_status::ready;
                     ++printed)
                    status = std::max(status, print(printed, pending[printed].get()));
            }
            for (; printed < count; ++printed)
                status = std::max(status, print(printed, pending[printed].get()));
        }
        m_out.flush();
        if (!m_out) {
            m_err << kProgram << ": cannot write standard output: " << platform::errorBoxText(streamError()) << '\n';
            status = std::max(status, kWriteFailed);
        }
        return status;
    }

private:
    Session& session(std::size_t k)
    {
        std::unique_ptr<Session>& s = m_sessions[k];
        if (!s)
            s = std::make_unique<Session>(); // 3 MB of grid
        else
            s->reset();
        if (m_o.png.given() && !s->layers)
            s->layers = std::make_unique<Layers>();
        return *s;
    }

    // Loads, computes and draws file k in `s`.
    FileResult render(Session& s, std::size_t k)
    {
        const RenderOptions& o = m_o;
        const bool picture = o.png.given();
        s.model.weights = render::chooseScheme(o.kolor_b);
        (void)s.controls.mnoz.setPosition(o.mnoz);
        s.controls.onClick = [&s, &o, picture](Control control) {
            if (!picture)
                return;
            if (control == Control::pok_ob)
                render::showObjects(s.layers->obiekty_i, s.model.table, {.Kropki1 = o.Kropki1, .Nazwy1 = o.Nazwy1},
                                    s.controls);
            else if (control == Control::rys_nit)
                render::drawThreads(s.layers->nitki, s.model.field,
                                    {.bndx = o.bndx, .bndy = o.bndy, .skok_nitek = o.skok_nitek}, s.controls);
        };

        FileResult result;
        // "...podczas ładowania" is checked at design time: the load draws the markers.
        if (Status loaded = objects::load(s.model.table, o.objectsFiles[k], true, s.controls); !loaded.ok()) {
            // A quoted line is shown as the windows would show it.
            result.status = kLoadFailed;
            result.error = platform::displayText(platform::errorBoxText(loaded.message()));
            return result;
        }
        field::compute(s.model.field, s.model.table, {.bndx = o.bndx, .bndy = o.bndy, .kolornamin = o.kolornamin},
                       s.controls);
        if (o.mnozMax)
            (void)s.controls.mnoz.setPosition(s.controls.mnoz.maximum());
        if (picture) {
            render::draw(s.layers->obraz, s.model.field,
                         {.bndx = o.bndx,
                          .bndy = o.bndy,
                          .lux = o.lux,
                          .mnoz = s.controls.mnoz.position(),
                          .silatla = o.silatla,
                          .nitki_ch = o.threads},
                         s.model.weights, s.controls);
            if (const std::string& textError = s.layers->obiekty_i.textError(); !textError.empty()) {
                result.status = kWriteFailed;
                result.error = textError;
                return result;
            }
            composePicture(s, o.layer);
        }
        if (o.report)
            result.report = report(s);
        return result;
    }

    // Writes file k's outputs from `s`; the first that fails ends it.
    FileResult writeOutputs(const Session& s, std::size_t k, FileResult result) const
    {
        const std::string& file = m_o.objectsFiles[k];
        if (m_o.png.given()) {
            const std::string png = encodePng(s.layers->picture.pixels(), field::kPictureSize, field::kPictureSize);
            if (!write(m_o.png, file, k, result, {png}))
                return result;
        }
        if (m_o.npy.given()) {
            const std::string header = npyHeader();
            const std::string_view grid(reinterpret_cast<const char*>(s.model.field.pole.data()), sizeof(field::Pole));
            (void)write(m_o.npy, file, k, result, {header, grid});
        }
        return result;
    }

    bool write(const OutputName& output, const std::string& file, std::size_t k, FileResult& result,
               std::initializer_list<std::string_view> pieces) const
    {
        if (output.standardOutput()) {
            // The only output there: parseArguments refuses two, or one with --report.
            errno = 0;
            for (const std::string_view piece : pieces)
                m_out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
            m_out.flush();
            if (m_out)
                return true;
            result.status = kWriteFailed;
            result.error = "cannot write standard output: " + platform::errorBoxText(streamError());
            return false;
        }
        const std::string name = output.expand(file, k + 1);
        const Status written = platform::writeFileSafely(name, [&](platform::OutputSink& sink) {
            for (const std::string_view piece : pieces)
                (void)sink.write(piece);
            return Status::success();
        });
        if (written.ok())
            return true;
        result.status = kWriteFailed;
        result.error = "cannot write '" + name + "': " + platform::errorBoxText(written.message());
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

    const RenderOptions& m_o;
    std::ostream& m_out;
    std::ostream& m_err;
    std::unique_ptr<Session> m_sessions[2];
};

} // namespace

int runRender(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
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
    return Run(parsed.options, out, err).all();
}

} // namespace zorvane::cli
