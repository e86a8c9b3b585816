// The page's one way into the libraries: a handful of C functions the page's worker
// calls on the WebAssembly module. Every rule (the reader, the option values, the
// computation, the drawing, the dialog's checks, the files' bytes) is the
// libraries'; this file only keeps the page's state between calls and hands back
// pixels and texts. Texts go out through one buffer (zw_text), UTF-8.
#include "session/headlesscontrols.h"
#include "export/npywriter.h"
#include "export/picture.h"
#include "export/pngencoder.h"
#include "field/compute.h"
#include "fieldlines/overlays.h"
#include "objects/editing.h"
#include "objects/examples.h"
#include "objects/loader.h"
#include "objects/writer.h"
#include "platform/ioerror.h"
#include "platform/textcodec.h"
#include "render/compose.h"
#include "render/fieldimage.h"
#include "render/legends.h"
#include "render/markers.h"
#include "render/overlaydrawing.h"
#include "render/pixelsurface.h"
#include "render/potentialmap.h"
#include "render/smoothoverlays.h"
#include "render/svg.h"
#include "render/threads.h"
#include "session/model.h"
#include "session/options.h"
#include "session/picturerun.h"
#include "session/history.h"
#include "session/readout.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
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
    // The edits of the objects since they were loaded, as the windows keep them.
    session::History history;
    // The objects and their history as they were before the last file read, which
    // the page takes back when the person keeps them after all.
    objects::ObjectTable previousTable;
    session::History previousHistory;
    objects::LineEnd previousLineEnd = objects::LineEnd::Lf;
    objects::LineEnd lineEnd = objects::LineEnd::Lf;
    session::Settings settings;
    session::HeadlessControls controls;
    // The picture layers as zorvane-render keeps them, and the picture composed from
    // them, in one block.
    std::vector<std::uint32_t> memory = std::vector<std::uint32_t>(kPixels * 6);
    PageSurface obraz{kSize, kSize, memory.data()};
    PageSurface nitki{kSize, kSize, memory.data() + kPixels};
    PageSurface obiekty_i{kSize, kSize, memory.data() + 2 * kPixels};
    render::OverlayLayer fieldLines{kSize, kSize};
    render::OverlayLayer equipotentials{kSize, kSize};
    PageSurface picture{kSize, kSize, memory.data() + 5 * kPixels};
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
    out += std::string(",\"canUndo\":") + (p.history.canUndo() ? "true" : "false");
    out += std::string(",\"canRedo\":") + (p.history.canRedo() ? "true" : "false");
    out += std::string(",\"modified\":") + (p.history.modified() ? "true" : "false");
    // What the "Obiekt" dialog offers for a new object (the page names it "obiekt
    // <number>" in its language, at the cell it is added at), or why none can be added.
    objects::NewObject proposal;
    if (const platform::Status s = objects::proposeObject(p.model.table, 0, 0, proposal); s.ok()) {
        out += ",\"proposal\":{\"number\":" + std::to_string(proposal.number) + ",\"c\":\"" +
               std::to_string(objects::savedStrength(proposal.object.c)) + "\"}";
    } else {
        out += ",\"proposal\":null,\"proposalRefused\":";
        jsonString(out, platform::displayText(platform::errorBoxText(s.message())));
    }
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
    if (p.settings.Nazwy1) {
        for (const render::MarkerItem& item :
             render::markerItems(p.model.table, p.settings.markers())) {
            if (!item.name)
                continue;
            if (!first)
                out += ',';
            first = false;
            out += "{\"x\":" + std::to_string(item.nameX) + ",\"y\":" + std::to_string(item.nameY) +
                   ",\"outlined\":" + (item.placed ? "true" : "false") + ",\"text\":";
            jsonString(out, item.text);
            out += '}';
        }
    }
    out += "]}";
    return out;
}

// The picture's pixel under the page's pointer at (x, y), in the picture's pixels:
// the browser gives the pointer's position as a point, which lies in the pixel
// below and right of it, and the pixel is held to the picture as the windows hold
// theirs, since a drag goes on outside it.
session::Cell pointerPixel(double x, double y)
{
    return session::heldToPicture(std::floor(x) + 0.5, std::floor(y) + 0.5);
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
    session::HeadlessControls controls;
    objects::LineEnd lineEnd = objects::LineEnd::Lf;
    objects::ObjectTable before = p.model.table;
    const platform::Status loaded = objects::load(p.model.table, kObjectsFile, false, controls, &lineEnd);
    std::remove(kObjectsFile);
    if (!loaded.ok()) {
        give(platform::displayText(platform::errorBoxText(loaded.message())));
        return 1;
    }
    p.previousTable = std::move(before);
    p.previousHistory = std::move(p.history);
    p.previousLineEnd = p.lineEnd;
    p.lineEnd = lineEnd;
    p.history.clear();
    return 0;
}

// The ready examples, as JSON: [{"file", "pl": {"title", "description"}, "en": ...}].
EMSCRIPTEN_KEEPALIVE const char* zw_examples()
{
    std::string out = "[";
    for (const objects::Example& example : objects::examples()) {
        if (out.size() > 1)
            out += ',';
        out += "{\"file\":";
        jsonString(out, example.file);
        for (const auto& [language, text] : {std::pair{"pl", &example.polish}, std::pair{"en", &example.english}}) {
            out += ",\"" + std::string(language) + "\":{\"title\":";
            jsonString(out, text->title);
            out += ",\"description\":";
            jsonString(out, text->description);
            out += '}';
        }
        out += '}';
    }
    out += ']';
    return give(std::move(out));
}

// The objects as they were before the last zw_load that read them, with their line
// ends and their history (edits, unsaved ones among them): the page keeps them after
// all (a file without objects, refused after the question).
EMSCRIPTEN_KEEPALIVE void zw_take_back()
{
    Page& p = page();
    p.model.table = p.previousTable;
    p.history = p.previousHistory;
    p.lineEnd = p.previousLineEnd;
}

// The settings as zorvane-render's options, one argument a line ("--lux", "150",
// "--threads", ...), read by its parser. 0: taken; 1: refused, the settings
// unchanged and zw_text() the parser's message.
EMSCRIPTEN_KEEPALIVE int zw_options(const char* lines)
{
    std::vector<std::string> arguments;
    const std::string_view all(lines);
    std::size_t start = 0;
    while (start < all.size()) {
        const std::size_t end = std::min(all.find('\n', start), all.size());
        arguments.emplace_back(all.substr(start, end - start));
        start = end + 1;
    }
    session::Settings settings;
    if (std::string error = session::parseSettings(arguments, settings); !error.empty()) {
        give(std::move(error));
        return 1;
    }
    page().settings = std::move(settings);
    return 0;
}

// Computes and draws the picture for the objects and settings, as a run of
// zorvane-render from the windows' initial state draws it, names left out (the
// page draws them with the browser's text). Returns the RGBA pixels (500 x 500);
// zw_text() holds the JSON of pictureJson.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* zw_render()
{
    Page& p = page();
    const session::Settings& o = p.settings;
    std::destroy_at(&p.model.field);
    std::construct_at(&p.model.field);
    p.model.overlays = {};
    p.controls = session::HeadlessControls{};
    p.controls.onClick = [&p, &o](Control control) {
        if (control == Control::rys_nit)
            render::drawThreads(p.nitki, p.model.field, o.threads(), p.controls);
    };
    // What the load does with "...podczas ładowania" checked.
    p.controls.setLines(Control::Memo, objects::listing(p.model.table));
    render::showObjects(p.obiekty_i, p.model.table,
                        {.Kropki1 = o.Kropki1, .Nazwy1 = false, .signedCharges = o.signedCharges}, p.controls);
    const platform::Status made =
        session::drawPicture(p.model, o,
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
    if (made.ok() && o.linie_pola)
        stack.fieldLines = &p.fieldLines;
    if (made.ok() && o.ekwipot)
        stack.equipotentials = &p.equipotentials;
    render::composePicture(stack, render::kButtonFace, p.picture);
    // The page shows the potential map's legend on the picture, as --legend does.
    if (o.potentialMap && stack.field != nullptr) {
        const exporting::LegendPlace place = exporting::legendPlace(kSize);
        render::drawPotentialLegend(p.picture, place.left, place.top, place.scale, p.model.potentialScale);
    }
    const std::uint8_t* rgba = toRgba(p.picture, p.rgba);
    give(pictureJson(p, error));
    return rgba;
}

// The colour legends of the settings' scheme, as the configuration window shows
// them: the direction's, then the direction's with the strength, 80 x 80 RGBA each,
// one after the other.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* zw_legends()
{
    constexpr int kLegend = 80;
    constexpr std::size_t kLegendPixels = std::size_t{kLegend} * kLegend;
    static std::vector<std::uint32_t> pixels(2 * kLegendPixels);
    static std::vector<std::uint32_t> rgba(2 * kLegendPixels);
    PageSurface leg1{kLegend, kLegend, pixels.data()};
    PageSurface leg2{kLegend, kLegend, pixels.data() + kLegendPixels};
    const session::Settings& o = page().settings;
    render::kolor_bClick(o.kolor_b, leg1, leg2, o.silatla, o.lux);
    for (std::size_t k = 0; k < rgba.size(); ++k) {
        const std::uint32_t p = pixels[k];
        rgba[k] = 0xFF000000u | (p & 0x0000FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16;
    }
    return reinterpret_cast<const std::uint8_t*>(rgba.data());
}

// The readout under the pointer at (x, y) in the picture's pixels, as the main
// window's title shows it with `decimals` places and the given decimal separator.
EMSCRIPTEN_KEEPALIVE const char* zw_readout(double x, double y, int decimals, const char* separator)
{
    const session::Cell cell = pointerPixel(x, y);
    const field::FieldState& f = page().model.field;
    const session::CellValues values{.natezenie = f.natezenie(cell.x, cell.y),
                                .skladowa_x = f.skladowa_x(cell.x, cell.y),
                                .skladowa_y = f.skladowa_y(cell.x, cell.y),
                                .wskaznik = f.wskaznik(cell.x, cell.y, 1)};
    return give(session::readPoint(cell, values, decimals, separator).caption);
}

// The object the pointer at the point (x, y) takes hold of, or -1.
EMSCRIPTEN_KEEPALIVE int zw_object_at(double x, double y)
{
    const session::Cell cell = pointerPixel(x, y);
    const std::optional<std::size_t> index = objects::objectAt(page().model.table, cell.x, cell.y);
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

// The picture's pixel, along one axis, under the pointer at the coordinate v of the
// picture (pointerPixel): where the picture's menu adds an object.
EMSCRIPTEN_KEEPALIVE int zw_pointer_pixel(double v)
{
    return pointerPixel(v, v).x;
}

// A drag of object `index` begins: its positions are shown as they come
// (zw_move), and the drag becomes one step of the history when it ends (zw_end_move).
EMSCRIPTEN_KEEPALIVE void zw_begin_move(int index)
{
    Page& p = page();
    if (index >= 0 && static_cast<std::size_t>(index) < p.model.table.inUse().size())
        p.history.beginMove(p.model.table, static_cast<std::size_t>(index));
}

// A drag's position: object `index` at the point (x, y), the rest of it kept. A
// position that comes after its drag ended changes nothing.
EMSCRIPTEN_KEEPALIVE void zw_move(int index, double x, double y)
{
    Page& p = page();
    if (index < 0 || p.history.movingIndex() != static_cast<std::size_t>(index))
        return;
    const session::Cell cell = pointerPixel(x, y);
    (void)p.history.moveTo(p.model.table, cell.x, cell.y);
}

// A move by the keys: object `index` at the cell (x, y) as given, which may lie
// outside the picture as the objects file's cells may.
EMSCRIPTEN_KEEPALIVE void zw_move_cell(int index, int x, int y)
{
    Page& p = page();
    if (index >= 0 && p.history.movingIndex() == static_cast<std::size_t>(index))
        (void)p.history.moveTo(p.model.table, x, y);
}

// The drag ends: kept as one step (`keep` 1), or the object put back (Esc, the
// pointer taken away). 1: the objects changed.
EMSCRIPTEN_KEEPALIVE int zw_end_move(int keep)
{
    session::History& history = page().history;
    if (!history.moving())
        return 0;
    const std::uint64_t revision = history.revision();
    if (keep != 0) {
        history.finishMove(page().model.table);
        return history.revision() != revision ? 1 : 0;
    }
    history.cancelMove(page().model.table);
    return 1;
}

// The "Obiekt" dialog's OK: adds (index -1) or changes object `index` from the
// fields' texts, with the dialog's checks, as one step of the history. 0: done; 1:
// refused, nothing changed and zw_text() saying why.
EMSCRIPTEN_KEEPALIVE int zw_set_object(int index, const char* name, const char* x, const char* y, const char* c)
{
    Page& p = page();
    objects::ObjectTable& table = p.model.table;
    const auto count = table.inUse().size();
    const bool adding = index < 0 || static_cast<std::size_t>(index) >= count;
    const objects::Tobiekt* original = adding ? nullptr : &table.obiekty[static_cast<std::size_t>(index)];
    objects::Tobiekt object;
    platform::Status s = objects::objectFromDialog(original, name, x, y, c, object);
    if (s.ok()) {
        s = p.history.make(table, adding ? session::addEdit(table, object)
                                         : session::changeEdit(table, static_cast<std::size_t>(index), object));
        if (!s.ok())
            s = platform::Status::failure(platform::displayText(platform::errorBoxText(s.message())));
    }
    if (!s.ok()) {
        give(s.message());
        return 1;
    }
    return 0;
}

EMSCRIPTEN_KEEPALIVE void zw_remove(int index)
{
    Page& p = page();
    if (index >= 0 && static_cast<std::size_t>(index) < p.model.table.inUse().size())
        (void)p.history.make(p.model.table, session::deleteEdit(p.model.table, static_cast<std::size_t>(index)));
}

// Undoes the newest edit, or makes again the one undone last. 1: the objects changed.
EMSCRIPTEN_KEEPALIVE int zw_undo()
{
    return page().history.undo(page().model.table) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int zw_redo()
{
    return page().history.redo(page().model.table) ? 1 : 0;
}

// The objects file went to the browser's downloads: no unsaved edits from here on.
EMSCRIPTEN_KEEPALIVE void zw_saved()
{
    page().history.saved();
}

// Whether there are edits that are not in a file saved or loaded: what the page asks
// about before other objects replace them.
EMSCRIPTEN_KEEPALIVE int zw_modified()
{
    return page().history.modified() ? 1 : 0;
}

// The picture's size in pixels, the grid's columns (one more), and the bytes of
// one column of the grid as zw_columns_for lays the columns out.
EMSCRIPTEN_KEEPALIVE int zw_picture_size()
{
    return kSize;
}

EMSCRIPTEN_KEEPALIVE int zw_grid_size()
{
    return field::kGridSize;
}

EMSCRIPTEN_KEEPALIVE int zw_column_bytes()
{
    return static_cast<int>(field::kGridSize * sizeof(field::Twektor));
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

// The SVG of the last picture, as zorvane-render --svg writes it.
EMSCRIPTEN_KEEPALIVE const char* zw_svg()
{
    const Page& p = page();
    const session::Settings& o = p.settings;
    exporting::SvgLayers layers{.background = render::kButtonFace,
                                .fieldLines = true,
                                .equipotentials = true,
                                .positiveTestCharge = o.positiveTestCharge};
    if (p.controls.isVisible(Control::obraz)) {
        layers.field = &p.obraz;
        if (o.potentialMap)
            layers.legend = p.model.potentialScale;
    }
    if (o.nitki_ch && p.controls.isVisible(Control::nitki))
        layers.threads = o.skok_nitek;
    if (p.controls.isVisible(Control::obiekty_i))
        layers.markers = o.markers();
    return give(exporting::pictureSvg(p.model, layers));
}

// The picture as the page shows it (the canvas's RGBA pixels, 500 x 500, the names in
// the browser's text among them) as a PNG file, by zorvane-render's encoder.
EMSCRIPTEN_KEEPALIVE const char* zw_png(const std::uint8_t* rgba)
{
    std::vector<std::uint32_t> pixels(kPixels);
    for (std::size_t k = 0; k < kPixels; ++k) {
        const std::uint8_t* c = rgba + 4 * k;
        pixels[k] = 0xFF000000u | std::uint32_t{c[0]} << 16 | std::uint32_t{c[1]} << 8 | c[2];
    }
    return give(exporting::encodePng(pixels.data(), kSize, kSize));
}

// A computation shared with the page's second worker (its own module), which computes
// the upper columns of the window while this one computes the lower
// (field::computeColumnsAhead): the column from which the other takes them, or -1
// when the computation is too small to be worth the hand-over.
EMSCRIPTEN_KEEPALIVE int zw_split_column()
{
    constexpr std::int64_t kSharedWork = std::int64_t{1} << 22; // object-cells, a few milliseconds
    const Page& p = page();
    const std::int64_t columns = std::clamp(p.settings.bndx, 0, field::kLastCell) + 1;
    const std::int64_t rows = std::clamp(p.settings.bndy, 0, field::kLastCell) + 1;
    const auto objects = static_cast<std::int64_t>(p.model.table.inUse().size());
    if (columns < 2 || objects * columns * rows < kSharedWork)
        return -1;
    return static_cast<int>((columns + 1) / 2);
}

// The computation's window and objects, for the other worker: bndx, bndy, then x, y
// and c of each object, as doubles (exact), in zw_text() (zw_size() bytes).
EMSCRIPTEN_KEEPALIVE const char* zw_field_objects()
{
    std::vector<double> numbers{static_cast<double>(page().settings.bndx), static_cast<double>(page().settings.bndy)};
    for (const objects::Tobiekt& o : page().model.table.inUse()) {
        numbers.push_back(o.x);
        numbers.push_back(o.y);
        numbers.push_back(o.c);
    }
    return give(std::string(reinterpret_cast<const char*>(numbers.data()), numbers.size() * sizeof(double)));
}

// The other worker's part: columns first..last for the window and objects of
// zw_field_objects (`count` doubles). Returns {first, last, cells, extremes} (int32),
// the columns as field::columnsAhead lays them out.
EMSCRIPTEN_KEEPALIVE const std::int32_t* zw_columns_for(const double* all, int count, int first, int last)
{
    static objects::ObjectTable table;
    static std::int32_t view[4];
    const auto bndx = static_cast<std::int32_t>(all[0]);
    const auto bndy = static_cast<std::int32_t>(all[1]);
    const double* numbers = all + 2;
    table.liczba_ob = std::clamp((count - 2) / 3, 0, static_cast<int>(objects::kMaxObjects));
    for (std::int32_t k = 0; k < table.liczba_ob; ++k) {
        objects::Tobiekt& o = table.obiekty[static_cast<std::size_t>(k)];
        o.x = static_cast<std::int32_t>(numbers[3 * k]);
        o.y = static_cast<std::int32_t>(numbers[3 * k + 1]);
        o.c = static_cast<float>(numbers[3 * k + 2]);
    }
    field::computeColumnsAhead(table, {.bndx = bndx, .bndy = bndy}, first, last);
    const field::ColumnsAhead ahead = field::columnsAhead();
    view[0] = ahead.first;
    view[1] = ahead.last;
    view[2] = static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(ahead.cells));
    view[3] = static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(ahead.extremes));
    return view;
}

// This worker's part: columns first..last for the page's objects and window.
EMSCRIPTEN_KEEPALIVE void zw_compute_ahead(int first, int last)
{
    const Page& p = page();
    field::computeColumnsAhead(p.model.table, {.bndx = p.settings.bndx, .bndy = p.settings.bndy}, first, last);
}

// The other worker's columns first..last (as zw_columns_for gave them), for the
// page's objects and window: the next picture takes them.
EMSCRIPTEN_KEEPALIVE void zw_take_ahead(int first, int last, const field::Twektor* cells, const float* extremes)
{
    const Page& p = page();
    field::takeColumnsAhead(p.model.table, {.bndx = p.settings.bndx, .bndy = p.settings.bndy}, first, last, cells,
                            extremes);
}

// The page's settings as the table of settings gives them, in the address's order,
// for the page's form and address: {"settings": [{"key", "flag" (an option without a
// value: 1 or 0 in the address), "optional" (off unless given), "range": [minimum,
// maximum, initial] or null, "default" (the value in the address's syntax), "label",
// "hint"}, ...], "others": [zorvane-render's options that are not among them]}.
EMSCRIPTEN_KEEPALIVE const char* zw_settings()
{
    std::string out = "{\"settings\":[";
    bool first = true;
    const session::Settings defaults;
    for (const session::Option& option : session::options()) {
        if (option.key.empty())
            continue;
        if (!first)
            out += ',';
        first = false;
        const std::string value = option.format(defaults);
        out += "{\"key\":";
        jsonString(out, option.key);
        out += std::string(",\"flag\":") + (option.valueName.empty() ? "true" : "false");
        out += std::string(",\"optional\":") + (!option.valueName.empty() && value.empty() ? "true" : "false");
        out += ",\"range\":";
        if (option.range)
            out += '[' + std::to_string(option.range->minimum) + ',' + std::to_string(option.range->maximum) + ',' +
                   std::to_string(option.range->initial) + ']';
        else
            out += "null";
        out += ",\"default\":";
        jsonString(out, value);
        out += ",\"label\":";
        jsonString(out, option.label);
        out += ",\"hint\":";
        jsonString(out, option.hint);
        out += '}';
    }
    // zorvane-render's options that are no settings of the page (files, the report,
    // --layer: the page always shows the whole picture).
    out += "],\"others\":[";
    first = true;
    for (const session::Option& option : session::options()) {
        if (!option.key.empty() || option.apply == nullptr)
            continue;
        if (!first)
            out += ',';
        first = false;
        jsonString(out, option.longName.empty() ? option.shortName : option.longName);
    }
    return give(out + "]}");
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
