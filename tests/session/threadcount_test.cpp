// Every byte a run makes is the same whatever the number of threads the work is
// shared among: the grid and its numbers, the field image, the overlays' geometry,
// their smooth layers and the potential, for a computation and for a drag's frames
// in passing.
#include "fieldlines/draggrids.h"
#include "fieldlines/overlays.h"
#include "memorysurface.h"
#include "objects/loader.h"
#include "pool/pool.h"
#include "recordingcontrols.h"
#include "session/picturerun.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace zorvane::session {
namespace {

constexpr int kThreadCounts[] = {1, 2, 3, 8, 15};

template <typename T>
void appendBytes(std::string& bytes, const T* data, std::size_t count)
{
    bytes.append(reinterpret_cast<const char*>(data), count * sizeof(T));
}

// The overlays' geometry, every double's bits.
void appendOverlays(std::string& bytes, const fieldlines::Overlays& overlays)
{
    for (const fieldlines::FieldLine& line : overlays.fieldLines) {
        appendBytes(bytes, line.points.data(), line.points.size());
        appendBytes(bytes, line.arrows.data(), line.arrows.size());
        bytes += '|';
    }
    const fieldlines::Equipotentials& e = overlays.equipotentials;
    appendBytes(bytes, &e.step, 1);
    appendBytes(bytes, &e.low, 1);
    appendBytes(bytes, &e.high, 1);
    appendBytes(bytes, e.levels.data(), e.levels.size());
    for (const fieldlines::Equipotential& line : e.lines) {
        appendBytes(bytes, &line.level, 1);
        appendBytes(bytes, line.points.data(), line.points.size());
        bytes += '|';
    }
    for (const fieldlines::LevelLabel& label : e.labels) {
        appendBytes(bytes, &label.at, 1);
        bytes += label.text;
    }
}

void appendLayer(std::string& bytes, const render::OverlayLayer& layer)
{
    appendBytes(bytes, layer.pixels(), static_cast<std::size_t>(layer.width()) * layer.height());
}

struct Case {
    const char* file;
    Settings settings;
};

std::vector<Case> cases()
{
    std::vector<Case> all;
    const auto add = [&](const char* file, auto adjust) {
        Case c{file, {}};
        c.settings.mnoz = 500;
        c.settings.nitki_ch = true;
        c.settings.linie_pola = true;
        c.settings.ekwipot = true;
        adjust(c.settings);
        all.push_back(c);
    };
    add("random500.txt", [](Settings&) {});
    add("random500.txt", [](Settings& s) {
        s.ile_linii = 64;
        s.krok_ekwi = "0.201";
        s.positiveTestCharge = true;
    });
    // Phi is 0 on the middle line: the automatic levels are picked by the selection
    // that tells the zeros' signs apart.
    add("dipole.txt", [](Settings& s) { s.ile_linii = 32; });
    add("ring.txt", [](Settings& s) {
        s.bndx = 300;
        s.bndy = 211;
        s.krok_ekwi = "0.05";
    });
    add("quadrupole.txt", [](Settings& s) {
        s.bndx = 17;
        s.bndy = 500;
    });
    return all;
}

// Everything one run of the case makes, as bytes.
std::string picture(const Case& c)
{
    auto model = std::make_unique<Model>();
    EXPECT_TRUE(objects::readObjectsFile(std::string(ZORVANE_EXAMPLES_DIR) + "/" + c.file, model->table).ok());
    render::MemorySurface obraz(500, 500);
    render::OverlayLayer lines(500, 500);
    render::OverlayLayer levels(500, 500);
    auto potential = std::make_unique<fieldlines::PotentialGrid>();
    testing::RecordingControls controls;
    platform::SliderRange mnoz(0, 10000, 0);
    EXPECT_TRUE(drawPicture(*model, c.settings,
                            {.obraz = &obraz, .fieldLines = &lines, .equipotentials = &levels, .potential = potential.get()},
                            mnoz, controls)
                    .ok());
    std::string bytes;
    for (const auto& column : model->field.pole)
        appendBytes(bytes, column.data(), column.size());
    const field::FieldState& f = model->field;
    for (const float v : {f.nat_max, f.nat_min, f.skala})
        appendBytes(bytes, &v, 1);
    for (const std::string& call : controls.calls)
        bytes += call + '\n';
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 500; ++x) {
            const render::ColourValue v = obraz.raw(x, y);
            appendBytes(bytes, &v, 1);
        }
    appendOverlays(bytes, model->overlays);
    appendLayer(bytes, lines);
    appendLayer(bytes, levels);
    appendBytes(bytes, potential->values().data(), potential->values().size());
    return bytes;
}

// A drag's frames in passing: the grids of each frame brought up to date from the
// frame before.
std::string dragFrames(const char* file)
{
    auto table = std::make_unique<objects::ObjectTable>();
    EXPECT_TRUE(objects::readObjectsFile(std::string(ZORVANE_EXAMPLES_DIR) + "/" + file, *table).ok());
    auto grids = std::make_unique<fieldlines::DragGrids>();
    const fieldlines::OverlaySettings settings{.fieldLines = true, .equipotentials = true};
    std::string bytes;
    for (int frame = 0; frame < 4; ++frame) {
        table->obiekty[0].x = 100 + 7 * frame;
        fieldlines::Overlays overlays;
        EXPECT_TRUE(fieldlines::computeOverlays(table->inUse(), {500, 500}, settings, overlays, nullptr, {}, grids.get())
                        .ok());
        appendOverlays(bytes, overlays);
        appendBytes(bytes, grids->potential().values().data(), grids->potential().values().size());
    }
    return bytes;
}

class ThreadCount : public ::testing::Test {
protected:
    void TearDown() override { pool::shared().setThreads(m_before); }

private:
    int m_before = pool::shared().threads();
};

TEST_F(ThreadCount, EveryByteOfAPictureIsTheSame)
{
    for (const Case& c : cases()) {
        pool::shared().setThreads(1);
        const std::string alone = picture(c);
        for (const int threads : kThreadCounts) {
            pool::shared().setThreads(threads);
            EXPECT_TRUE(picture(c) == alone) << c.file << " " << c.settings.bndx << "x" << c.settings.bndy << ", "
                                             << threads << " threads";
        }
    }
}

TEST_F(ThreadCount, EveryByteOfADragsFramesIsTheSame)
{
    for (const char* file : {"random500.txt", "ring.txt"}) {
        pool::shared().setThreads(1);
        const std::string alone = dragFrames(file);
        for (const int threads : kThreadCounts) {
            pool::shared().setThreads(threads);
            EXPECT_TRUE(dragFrames(file) == alone) << file << ", " << threads << " threads";
        }
    }
}

} // namespace
} // namespace zorvane::session
