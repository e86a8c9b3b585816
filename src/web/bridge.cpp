// The page's one way into the libraries: a handful of C functions the page's worker
// calls on the WebAssembly module. Every rule (the reader, the option values, the
// computation, the drawing, the dialog's checks, the files' bytes) is the
// libraries'; this file only keeps the page's state between calls and hands back
// pixels and texts. Texts go out through one buffer (zw_text), UTF-8.
#include "cli/arguments.h"
#include "cli/clicontrols.h"
#include "export/npywriter.h"
#include "field/compute.h"
#include "fieldlines/overlays.h"
#include "objects/editing.h"
#include "objects/loader.h"
#include "objects/writer.h"
#include "platform/ioerror.h"
#include "platform/textcodec.h"
#include "render/compose.h"
#include "render/fieldimage.h"
#include "render/markers.h"
#include "render/overlaydrawing.h"
#include "render/pixelsurface.h"
#include "render/smoothoverlays.h"
#include "render/svg.h"
#include "render/threads.h"
#include "session/controlranges.h"
#include "session/model.h"
#include "session/picturerun.h"
#include "session/readout.h"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zorvane;
using platform::Control;

constexpr int kSize = field::kPictureSize;
constexpr std::size_t kPixels = std::size_t{kSize} * kSize;
// The name the objects are read under: the reader takes files, and the page's bytes
// are written to the module's in-memory file system first.
constexpr const char* kObjectsFile = "/objects.txt";

// A picture layer of the page: the page draws the names with the browser's text.
class PageSurface final : public render::PixelSurface {
public:
    using PixelSurface::PixelSurface;
    void textOut(int, int, std::string_view) override {}
};

struct Page {
    session::Model model;
    objects::LineEnd lineEnd = objects::LineEnd::Lf;
    cli::RenderOptions options;
    cli::CliControls controls;
    // The picture layers as zorvane-render keeps them, and the picture composed from
    // them, in one block.
    std::vector<std::uint32_t> memory = std::vector<std::uint32_t>(kPixels * 7);
    PageSurface obraz{kSize, kSize, memory.data()};
    PageSurface nitki{kSize, kSize, memory.data() + kPixels};
    PageSurface obiekty_i{kSize, kSize, memory.data() + 2 * kPixels};
    render::OverlayLayer fieldLines{kSize, kSize};
    render::OverlayLayer equipotentials{kSize, kSize};
    PageSurface picture{kSize, kSize, memory.data() + 5 * kPixels};
    PageSurface fieldImage{kSize, kSize, memory.data() + 6 * kPixels};
    std::vector<std::uint32_t> rgba = std::vector<std::uint32_t>(kPixels);
    std::string text;
};

Page& page()
{
    static auto* p = new Page; // 3 MB of grid, kept for the page's life
    return *p;
}

const char* give(std::string text)
{
    page().text = std::move(text);
    return page().text.c_str();
}

void jsonString(std::string& out, std::string_view s)
{
    out += '"';
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out += buffer;
        } else {
            out += ch;
        }
    }
    out += '"';
}

// 0xFFRRGGBB (the layers' pixels) to the bytes R, G, B, 255 of a canvas's image
// data, which a little-endian 32-bit word holds as 0xFFBBGGRR.
const std::uint8_t* toRgba(const PageSurface& surface, std::vector<std::uint32_t>& out)
{
    const std::uint32_t* in = surface.pixels();
    for (std::size_t k = 0; k < kPixels; ++k) {
        const std::uint32_t p = in[k];
        out[k] = (p & 0xFF00FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16;
    }
    return reinterpret_cast<const std::uint8_t*>(out.data());
}

// The listing, the names to draw and the sliders' ranges after a picture, as JSON.
std::string pictureJson(const Page& p, const std::string& error)
{
    std::string out = "{\"error\":";
    jsonString(out, error);
    out += ",\"mnozMax\":" + std::to_string(p.controls.mnoz.maximum());
    out += ",\"mnoz\":" + std::to_string(p.controls.mnoz.position());
    out += ",\"count\":" + std::to_string(p.model.table.inUse().size());
    out += ",\"memo\":[";
    bool first = true;
    for (const std::string& line : p.controls.memo()) {
        if (!first)
            out += ',';
        first = false;
        jsonString(out, platform::displayText(line));
    }
    out += "],\"names\":[";
    first = true;
    if (p.options.Nazwy1) {
        for (const render::MarkerItem& item :
             render::markerItems(p.model.table, {.Kropki1 = p.options.Kropki1, .Nazwy1 = p.options.Nazwy1})) {
            if (!item.name)
                continue;
            if (!first)
                out += ',';
            first = false;
            out += "{\"x\":" + std::to_string(item.nameX) + ",\"y\":" + std::to_string(item.nameY) + ",\"text\":";
            jsonString(out, item.text);
            out += '}';
        }
    }
    out += "]}";
    return out;
}

} // namespace

extern "C" {

// The objects file's bytes, read by the objects-file reader. 0: read (the table
// replaced); 1: refused, the table unchanged and zw_text() the error box's text.
EMSCRIPTEN_KEEPALIVE int zw_load(const char* bytes, int size)
{
    Page& p = page();
    std::FILE* f = std::fopen(kObjectsFile, "wb");
    if (f == nullptr || std::fwrite(bytes, 1, static_cast<std::size_t>(size), f) != static_cast<std::size_t>(size) ||
        std::fclose(f) != 0) {
        give(platform::ioErrorText(101));
        return 1;
    }
    // The load lists the memo; the markers are drawn with each picture.
    cli::CliControls controls;
    objects::LineEnd lineEnd = objects::LineEnd::Lf;
    const platform::Status loaded = objects::load(p.model.table, kObjectsFile, false, controls, &lineEnd);
    std::remove(kObjectsFile);
    if (!loaded.ok()) {
        give(platform::displayText(platform::errorBoxText(loaded.message())));
        return 1;
    }
    p.lineEnd = lineEnd;
    return 0;
}

// The settings as zorvane-render's options, one argument a line ("--lux", "150",
// "--threads", ...), read by its own parser. 0: taken; 1: refused, the settings
// unchanged and zw_text() the parser's message.
EMSCRIPTEN_KEEPALIVE int zw_options(const char* lines)
{
    std::vector<std::string> arguments{"zorvane-render"};
    const std::string_view all(lines);
    std::size_t start = 0;
    while (start < all.size()) {
        const std::size_t end = std::min(all.find('\n', start), all.size());
        arguments.emplace_back(all.substr(start, end - start));
        start = end + 1;
    }
    // The parser refuses a run that writes nothing; the page's outputs are its own
    // downloads, so it names one that it then drops.
    arguments.emplace_back("--report");
    arguments.emplace_back("--");
    arguments.emplace_back(kObjectsFile);
    cli::ParsedArguments parsed = cli::parseArguments(arguments);
    if (parsed.kind != cli::ParsedArguments::Kind::Run) {
        give(parsed.kind == cli::ParsedArguments::Kind::Error ? parsed.error : std::string("--help"));
        return 1;
    }
    parsed.options.report = false;
    page().options = std::move(parsed.options);
    return 0;
}

// Computes and draws the picture for the objects and settings, as a run of
// zorvane-render from the windows' initial state draws it, names left out (the
// page draws them with the browser's text). Returns the RGBA pixels (500 x 500);
// zw_text() holds the JSON of pictureJson.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* zw_render()
{
    Page& p = page();
    const cli::RenderOptions& o = p.options;
    std::destroy_at(&p.model.field);
    std::construct_at(&p.model.field);
    p.model.overlays = {};
    p.controls = cli::CliControls{};
    p.controls.onClick = [&p, &o](Control control) {
        if (control == Control::rys_nit)
            render::drawThreads(p.nitki, p.model.field,
                                {.bndx = o.bndx,
                                 .bndy = o.bndy,
                                 .skok_nitek = o.skok_nitek,
                                 .positiveTestCharge = o.positiveTestCharge},
                                p.controls);
    };
    // What the load does with "...podczas ładowania" checked.
    p.controls.setLines(Control::Memo, objects::listing(p.model.table));
    render::showObjects(p.obiekty_i, p.model.table, {.Kropki1 = o.Kropki1, .Nazwy1 = false}, p.controls);
    const platform::Status made =
        session::drawPicture(p.model, o.pictureSettings(),
                             {.obraz = &p.obraz, .fieldLines = &p.fieldLines, .equipotentials = &p.equipotentials},
                             p.controls.mnoz, p.controls);
    std::string error;
    if (!made.ok())
        error = "--equipotentials: " + made.message();
    // As zorvane-render composes its PNG.
    const auto shown = [&p](const PageSurface& layer, Control control) {
        return p.controls.isVisible(control) ? &layer : nullptr;
    };
    render::PictureStack stack{.field = shown(p.obraz, Control::obraz),
                               .threads = shown(p.nitki, Control::nitki),
                               .markers = shown(p.obiekty_i, Control::obiekty_i)};
    if (made.ok() && o.overlays.fieldLines)
        stack.fieldLines = &p.fieldLines;
    if (made.ok() && o.overlays.equipotentials)
        stack.equipotentials = &p.equipotentials;
    render::composePicture(stack, render::kButtonFace, p.picture);
    const std::uint8_t* rgba = toRgba(p.picture, p.rgba);
    give(pictureJson(p, error));
    return rgba;
}

// The field image alone as the picture shows it (over the window's background), for
// the SVG's embedded PNG; after zw_render.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* zw_field_image()
{
    Page& p = page();
    const render::Surface* obraz = &p.obraz;
    render::compose({&obraz, 1}, render::kButtonFace, p.fieldImage.pixels(), kSize, kSize);
    return toRgba(p.fieldImage, p.rgba);
}

// The readout under the pointer at (x, y) in the picture's pixels, as the main
// window's title shows it with `decimals` places and the given decimal separator.
EMSCRIPTEN_KEEPALIVE const char* zw_readout(double x, double y, int decimals, const char* separator)
{
    const std::optional<session::Cell> cell = session::pointerToCell(x, y);
    if (!cell)
        return give("");
    const field::FieldState& f = page().model.field;
    const session::CellValues values{.natezenie = f.natezenie(cell->x, cell->y),
                                .skladowa_x = f.skladowa_x(cell->x, cell->y),
                                .skladowa_y = f.skladowa_y(cell->x, cell->y),
                                .wskaznik = f.wskaznik(cell->x, cell->y, 1)};
    return give(session::readPoint(*cell, values, decimals, separator).caption);
}

// The object the pointer at cell (x, y) takes hold of, or -1.
EMSCRIPTEN_KEEPALIVE int zw_object_at(int x, int y)
{
    const std::optional<std::size_t> index = objects::objectAt(page().model.table, x, y);
    return index ? static_cast<int>(*index) : -1;
}

// Object `index` as the "Obiekt" dialog shows it: {"name", "x", "y", "c"}.
EMSCRIPTEN_KEEPALIVE const char* zw_object(int index)
{
    const auto objects = page().model.table.inUse();
    if (index < 0 || static_cast<std::size_t>(index) >= objects.size())
        return give("null");
    const objects::Tobiekt& o = objects[static_cast<std::size_t>(index)];
    std::string out = "{\"name\":";
    jsonString(out, platform::displayText(o.nazwa.view()));
    out += ",\"x\":\"" + std::to_string(o.x) + "\",\"y\":\"" + std::to_string(o.y) + "\",\"c\":\"" +
           std::to_string(objects::savedStrength(o.c)) + "\"}";
    return give(out);
}

// A drag's position: object `index` at the cell (x, y), the rest of it kept.
EMSCRIPTEN_KEEPALIVE void zw_move(int index, int x, int y)
{
    objects::ObjectTable& table = page().model.table;
    if (index < 0 || static_cast<std::size_t>(index) >= table.inUse().size())
        return;
    objects::Tobiekt o = table.obiekty[static_cast<std::size_t>(index)];
    o.x = x;
    o.y = y;
    objects::replaceObject(table, static_cast<std::size_t>(index), o);
}

// The "Obiekt" dialog's OK: adds (index -1) or changes object `index` from the
// fields' texts, with the dialog's checks. 0: done; 1: refused, nothing changed and
// zw_text() saying why. A changed object's name shown unchanged keeps its bytes.
EMSCRIPTEN_KEEPALIVE int zw_set_object(int index, const char* name, const char* x, const char* y, const char* c)
{
    objects::ObjectTable& table = page().model.table;
    const auto count = table.inUse().size();
    const bool adding = index < 0 || static_cast<std::size_t>(index) >= count;
    const objects::Tobiekt* original = adding ? nullptr : &table.obiekty[static_cast<std::size_t>(index)];
    const bool nameKept = original != nullptr && platform::displayText(original->nazwa.view()) == name;
    const std::string bytes = nameKept ? std::string(original->nazwa.view()) : std::string(name);
    std::optional<std::string> why = nameKept ? std::nullopt : objects::nameProblem(bytes);
    objects::Tobiekt object;
    if (!why) {
        const platform::Status s = objects::objectFromFields(bytes, x, y, c, object);
        if (!s.ok())
            why = platform::errorBoxText(s.message());
    }
    if (!why && adding) {
        const platform::Status s = objects::addObject(table, object);
        if (!s.ok())
            why = platform::errorBoxText(s.message());
    } else if (!why) {
        objects::replaceObject(table, static_cast<std::size_t>(index), object);
    }
    if (why) {
        give(platform::displayText(*why));
        return 1;
    }
    return 0;
}

EMSCRIPTEN_KEEPALIVE void zw_remove(int index)
{
    objects::ObjectTable& table = page().model.table;
    if (index >= 0 && static_cast<std::size_t>(index) < table.inUse().size())
        objects::removeObject(table, static_cast<std::size_t>(index));
}

// The files, as the windows and zorvane-render write them; zw_size() gives the
// length (the .npy holds NUL bytes).
EMSCRIPTEN_KEEPALIVE const char* zw_objects_file()
{
    return give(objects::objectsFileText(page().model.table, page().lineEnd));
}

EMSCRIPTEN_KEEPALIVE const char* zw_npy()
{
    return give(exporting::poleNpy(page().model.field.pole));
}

// The SVG of the last picture, with the field image given as PNG bytes.
EMSCRIPTEN_KEEPALIVE const char* zw_svg(const char* fieldImagePng, int size)
{
    const Page& p = page();
    const cli::RenderOptions& o = p.options;
    render::SvgPicture picture{.background = render::kButtonFace};
    if (p.controls.isVisible(Control::obraz))
        picture.fieldImagePng = std::string_view(fieldImagePng, static_cast<std::size_t>(size));
    std::vector<render::ThreadStroke> threads;
    if (o.threads && p.controls.isVisible(Control::nitki)) {
        threads = render::threadStrokes(p.model.field, o.skok_nitek, o.positiveTestCharge);
        picture.threads = threads;
    }
    picture.fieldLines = p.model.overlays.fieldLines;
    picture.equipotentials = p.model.overlays.equipotentials.lines;
    picture.levelLabels = p.model.overlays.equipotentials.labels;
    std::vector<render::MarkerItem> markers;
    if (p.controls.isVisible(Control::obiekty_i)) {
        markers = render::markerItems(p.model.table, {.Kropki1 = o.Kropki1, .Nazwy1 = o.Nazwy1});
        picture.markers = markers;
    }
    return give(render::svgDocument(picture));
}

// The configuration window's ranges and design-time values, for the page's controls:
// {"lux": [minimum, maximum, initial], ...} under zorvane-render's option names.
EMSCRIPTEN_KEEPALIVE const char* zw_ranges()
{
    std::string out = "{";
    const std::pair<const char*, session::ControlRange> ranges[] = {
        {"lux", session::kLux},           {"mnoz", session::kMnoz},         {"silatla", session::kSilatla},
        {"kolornamin", session::kKolornamin}, {"skok", session::kSkokNitek},
    };
    for (const auto& [name, range] : ranges) {
        if (out.size() > 1)
            out += ',';
        out += std::string("\"") + name + "\":[" + std::to_string(range.minimum) + ',' + std::to_string(range.maximum) +
               ',' + std::to_string(range.initial) + ']';
    }
    return give(out + '}');
}

EMSCRIPTEN_KEEPALIVE int zw_size()
{
    return static_cast<int>(page().text.size());
}

EMSCRIPTEN_KEEPALIVE const char* zw_text()
{
    return page().text.c_str();
}

} // extern "C"
