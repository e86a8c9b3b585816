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
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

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
    // The layers need no clearing: each command clears the layer it draws, and a
    // layer that no command drew is hidden.
    void reset()
    {
        std::destroy_at(&model);
        std::construct_at(&model);
        controls = CliControls{};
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

// Threads that run jobs in the order given: one for the encoder, whose buffers then
// stay with it from file to file, several for the writers, so that one file's wait
// for the disk overlaps the next one's.
class Workers {
public:
    explicit Workers(int threads) : m_threads(static_cast<std::size_t>(threads)) {}
    ~Workers()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (std::thread& thread : m_threads) {
            if (thread.joinable())
                thread.join();
        }
    }
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    void run(std::function<void()> job)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
            if (m_started < m_threads.size())
                m_threads[m_started++] = std::thread([this] { loop(); });
        }
        m_wake.notify_one();
    }

private:
    void loop()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
                if (m_jobs.empty())
                    return;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            job();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
    std::size_t m_started = 0;
};

// One file's outputs as bytes, ready to write.
struct Encoded {
    std::string png;
    std::string npy;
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
    Run(const RenderOptions& o, std::ostream& out, std::ostream& err) : m_o(o), m_out(out), m_err(err) {}

    int all()
    {
        const std::size_t count = m_o.objectsFiles.size();
        int status = kDone;
        if (count == 1) {
            Session& s = session(0);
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
        return status;
    }

private:
    // File k is computed and drawn in session k % 2 while file k - 1's picture is
    // encoded from the other one; the encoded files are written by a few writers at
    // once, at most kInFlight files ahead of the one being drawn.
    int several()
    {
        constexpr std::size_t kInFlight = 8;
        const std::size_t count = m_o.objectsFiles.size();
        Workers encoder(1);
        Workers writers(4);
        std::vector<std::shared_future<void>> encoded(count);
        std::vector<std::future<FileResult>> done(count);
        int status = kDone;
        std::size_t printed = 0;
        const auto printReady = [&](bool wait) {
            for (; printed < count && done[printed].valid() &&
                   (wait || done[printed].wait_for(std::chrono::seconds(0)) == std::future_status::ready);
                 ++printed)
                status = std::max(status, print(printed, done[printed].get()));
        };
        for (std::size_t k = 0; k < count; ++k) {
            if (k >= 2)
                encoded[k - 2].wait();
            if (k >= kInFlight && printed <= k - kInFlight)
                done[k - kInFlight].wait();
            Session& s = session(k % 2);
            FileResult result = render(s, k);
            if (result.status != kDone || (!m_o.png.given() && !m_o.npy.given())) {
                std::promise<void> none;
                none.set_value();
                encoded[k] = none.get_future().share();
                done[k] = ready(std::move(result));
            } else {
                auto isEncoded = std::make_shared<std::promise<void>>();
                auto isDone = std::make_shared<std::promise<FileResult>>();
                encoded[k] = isEncoded->get_future().share();
                done[k] = isDone->get_future();
                encoder.run([this, &s, &writers, k, isEncoded, isDone, r = std::move(result)]() mutable {
                    auto bytes = std::make_shared<Encoded>(encode(s));
                    isEncoded->set_value();
                    writers.run([this, k, bytes, isDone, r = std::move(r)]() mutable {
                        isDone->set_value(write(std::move(*bytes), k, std::move(r)));
                    });
                });
            }
            printReady(false);
        }
        printReady(true);
        return status;
    }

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

    // The outputs of the file drawn in `s`, as bytes.
    Encoded encode(const Session& s) const
    {
        Encoded bytes;
        if (m_o.png.given())
            bytes.png = encodePng(s.layers->picture.pixels(), field::kPictureSize, field::kPictureSize);
        if (m_o.npy.given()) {
            bytes.npy = npyHeader();
            bytes.npy.append(reinterpret_cast<const char*>(s.model.field.pole.data()), sizeof(field::Pole));
        }
        return bytes;
    }

    // Writes file k's outputs; the first that fails ends it.
    FileResult write(Encoded bytes, std::size_t k, FileResult result) const
    {
        const std::string& file = m_o.objectsFiles[k];
        if (m_o.png.given() && !write(m_o.png, file, k, result, bytes.png))
            return result;
        if (m_o.npy.given())
            (void)write(m_o.npy, file, k, result, bytes.npy);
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
