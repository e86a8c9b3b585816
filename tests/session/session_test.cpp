#include "session/session.h"

#include "fieldlines/fieldlines.h"
#include "memorysurface.h"
#include "objects/editing.h"
#include "objects/loader.h"
#include "recordingcontrols.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

namespace zorvane::session {
namespace {

using render::MemorySurface;
using testing::RecordingControls;

// The main window as the session sees it: three layers and the overlays it was
// asked to show.
struct FakeView final : PictureView {
    MemorySurface obraz{500, 500};
    MemorySurface nitki{500, 500};
    MemorySurface obiekty_i{500, 500};
    int linesShown = 0;
    int levelsShown = 0;

    render::Surface& fieldLayer() override { return obraz; }
    render::Surface& threadsLayer() override { return nitki; }
    render::Surface& markersLayer() override { return obiekty_i; }
    void showFieldLines(const render::OverlayLayer&) override { ++linesShown; }
    void showEquipotentials(const render::OverlayLayer&) override { ++levelsShown; }
};

class SessionTest : public ::testing::Test {
protected:
    SessionTest()
    {
        m_session.attach(m_view, m_controls);
        m_session.showLayer(Layer::Threads, false);
        m_session.model().weights = render::chooseScheme(true);
        for (const auto& [x, y, c] : {std::tuple{150, 250, 10.0f}, {350, 250, -10.0f}}) {
            objects::Tobiekt o;
            o.nazwa.assign("o");
            o.x = x;
            o.y = y;
            o.c = c;
            EXPECT_TRUE(objects::addObject(m_session.model().table, o).ok());
        }
    }

    // "Licz" as the configuration window runs it, from the values.
    void licz()
    {
        // Read once, so that the field and the overlays are told the same bounds.
        const field::ComputeSettings settings = m_session.computeSettings();
        field::compute(m_session.model().field, m_session.model().table, settings, m_controls);
        // Comes after compute, as it reports a finished computation to the overlays.
        m_session.overlays().computed({.bndx = settings.bndx, .bndy = settings.bndy});
    }

    // Declared before the session, so they are destroyed after it and the session never outlives
    // what it is attached to.
    FakeView m_view;
    RecordingControls m_controls;
    Session m_session;
};

TEST_F(SessionTest, TheCommandsReadTheValuesTheWindowsWrote)
{
    Settings& v = m_session.values();
    v.bndx = 300;
    v.bndy = 200;
    v.kolornamin = 7;
    v.lux = 100;
    v.mnoz = 2000;
    v.silatla = 50;
    v.skok_nitek = 16;
    v.nitki_ch = true;
    v.positiveTestCharge = true;
    v.Nazwy1 = true;
    const render::DrawSettings draw = m_session.drawSettings();
    EXPECT_EQ(std::tuple(draw.bndx, draw.bndy, draw.lux, draw.mnoz, draw.silatla, draw.nitki_ch, draw.positiveTestCharge),
              std::tuple(300, 200, 100, 2000, 50, true, true));
    const field::ComputeSettings compute = m_session.computeSettings();
    EXPECT_EQ(std::tuple(compute.bndx, compute.bndy, compute.kolornamin), std::tuple(300, 200, 7));
    const render::ThreadSettings threads = m_session.threadSettings();
    EXPECT_EQ(std::tuple(threads.bndx, threads.bndy, threads.skok_nitek, threads.positiveTestCharge),
              std::tuple(300, 200, 16, true));
    EXPECT_TRUE(m_session.markerSettings().Nazwy1);

    // The step as typed: automatic, a number (either separator), or refused.
    for (const auto& [typed, step, valid] : {std::tuple{"", -1.0, true}, {"0,5", 0.5, true}, {"2e-3", 0.002, true},
                                             {"abc", -1.0, false}, {"-1", -1.0, false}}) {
        v.krok_ekwi = typed;
        v.ile_linii = 9;
        bool isValid = false;
        const fieldlines::OverlaySettings asked = m_session.overlayRequest(true, true, isValid);
        EXPECT_EQ(isValid, valid) << typed;
        EXPECT_EQ(asked.levels.step.value_or(-1.0), step) << typed;
        EXPECT_EQ(asked.lines.n, 9);
    }

    // wskaznik follows poziom_step.
    v.bndx = 500;
    v.bndy = 500;
    licz();
    v.poziom_step = 1;
    const std::int32_t once = m_session.wskaznik(151, 250);
    v.poziom_step = 3;
    EXPECT_EQ(m_session.wskaznik(151, 250), m_session.model().field.wskaznik(151, 250, 3));
    EXPECT_NE(m_session.wskaznik(151, 250), once);
}

TEST_F(SessionTest, ALiveUpdateFollowsOnlyTheOverlaysOnShow)
{
    m_session.values().linie_pola = true;
    m_session.values().ekwipot = true;
    licz();
    m_session.showLayer(Layer::FieldLines, true);
    ASSERT_TRUE(m_session.liveUpdate(false).ok());
    EXPECT_EQ(m_view.linesShown, 1);
    EXPECT_EQ(m_view.levelsShown, 0);
    EXPECT_TRUE(m_session.overlays().haveLines());
    EXPECT_FALSE(m_session.overlays().haveLevels()); // made again when next shown

    // A step that is no number leaves the equipotentials out, the lines follow.
    m_session.showLayer(Layer::Equipotentials, true);
    m_session.values().krok_ekwi = "abc";
    ASSERT_TRUE(m_session.liveUpdate(true).ok());
    EXPECT_EQ(m_view.linesShown, 2);
    EXPECT_EQ(m_view.levelsShown, 0);
    m_session.values().krok_ekwi.clear();
    ASSERT_TRUE(m_session.liveUpdate(false).ok());
    EXPECT_EQ(m_view.levelsShown, 1);
}

TEST_F(SessionTest, WithManyObjectsADragsFramesAreShownAndTheReleaseKeepsTheFullOverlays)
{
    objects::ObjectTable& table = m_session.model().table;
    ASSERT_TRUE(objects::readObjectsFile(std::string(ZORVANE_EXAMPLES_DIR) + "/random500.txt", table).ok());
    m_session.values().linie_pola = true;
    m_session.values().ekwipot = true;
    licz();
    m_session.showLayer(Layer::FieldLines, true);
    m_session.showLayer(Layer::Equipotentials, true);
    objects::Tobiekt moved = table.obiekty[0];
    for (int step = 0; step < 3; ++step) {
        moved.x += 2;
        objects::replaceObject(table, 0, moved);
        ASSERT_TRUE(m_session.liveUpdate(true).ok());
        m_session.waitOverlays();
        (void)m_session.takeOverlays();
    }
    EXPECT_GE(m_view.linesShown, 1);
    EXPECT_GE(m_view.levelsShown, 1);
    EXPECT_FALSE(m_session.overlays().haveLines()); // a frame in passing is not kept

    ASSERT_TRUE(m_session.liveUpdate(false).ok()); // the release
    m_session.waitOverlays();
    (void)m_session.takeOverlays();
    ASSERT_TRUE(m_session.overlays().haveLines());
    ASSERT_TRUE(m_session.overlays().haveLevels());
    fieldlines::Overlays full;
    ASSERT_TRUE(fieldlines::computeOverlays(table.inUse(), {}, {.fieldLines = true, .equipotentials = true}, full).ok());
    const fieldlines::Overlays& kept = m_session.model().overlays;
    ASSERT_EQ(kept.fieldLines.size(), full.fieldLines.size());
    for (std::size_t k = 0; k < full.fieldLines.size(); ++k)
        ASSERT_EQ(kept.fieldLines[k].points, full.fieldLines[k].points);
    ASSERT_EQ(kept.equipotentials.lines.size(), full.equipotentials.lines.size());
    for (std::size_t k = 0; k < full.equipotentials.lines.size(); ++k)
        ASSERT_EQ(kept.equipotentials.lines[k].points, full.equipotentials.lines[k].points);
}

// Lines made afresh run along F; drawn with the positive test charge they are
// turned, however they were made: by "Licz", by completing, by a live update.
TEST_F(SessionTest, FieldLinesRunAlongTheTestChargeAfterEveryComputation)
{
    Settings& v = m_session.values();
    v.linie_pola = true;
    v.positiveTestCharge = true;
    fieldlines::OverlaySettings settings{.fieldLines = true};
    fieldlines::Overlays alongF;
    ASSERT_TRUE(fieldlines::computeOverlays(m_session.model().table.inUse(), {500, 500}, settings, alongF).ok());
    ASSERT_FALSE(alongF.fieldLines.empty());
    const auto expectTurned = [&](const char* after) {
        const auto& lines = m_session.model().overlays.fieldLines;
        ASSERT_EQ(lines.size(), alongF.fieldLines.size()) << after;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            EXPECT_EQ(lines[k].points.front().x, alongF.fieldLines[k].points.back().x) << after;
            EXPECT_EQ(lines[k].points.front().y, alongF.fieldLines[k].points.back().y) << after;
        }
    };
    bool refused = false;
    for (int run = 0; run < 2; ++run) {
        licz();
        ASSERT_TRUE(m_session.completeOverlays(m_session.overlayRequest(true, false, refused)).ok());
        EXPECT_TRUE(m_session.drawOverlays().fieldLines);
        expectTurned(run == 0 ? "the first Licz" : "Licz again");
    }
    m_session.showLayer(Layer::FieldLines, true);
    ASSERT_TRUE(m_session.liveUpdate(false).ok());
    EXPECT_TRUE(m_session.drawOverlays().fieldLines);
    expectTurned("a live update");
    v.positiveTestCharge = false;
    EXPECT_TRUE(m_session.drawOverlays().fieldLines);
    EXPECT_EQ(m_session.model().overlays.fieldLines[0].points.front().x, alongF.fieldLines[0].points.front().x);
}

TEST_F(SessionTest, ThePotentialIsNoNumberBeforeLiczAndAtTheObjects)
{
    // NaN is unequal even to itself, hence isnan and not a comparison.
    EXPECT_TRUE(std::isnan(m_session.potentialAt(200, 250)));
    licz();
    EXPECT_FALSE(std::isnan(m_session.potentialAt(200, 250)));
    // The first object's own cell, where the distance to its charge is zero.
    EXPECT_TRUE(std::isnan(m_session.potentialAt(150, 250)));
    EXPECT_TRUE(std::isnan(m_session.potentialAt(-1, 0)));
    // Made again for the objects as they stand.
    const double before = m_session.potentialAt(200, 250);
    // Works on a copy and hands it back through replaceObject. The object comes from 150 to 160,
    // so its distance to the point read shrinks from 50 to 40, and the potential must change
    // without another licz().
    objects::Tobiekt moved = m_session.model().table.obiekty[0];
    moved.x = 160;
    objects::replaceObject(m_session.model().table, 0, moved);
    EXPECT_NE(m_session.potentialAt(200, 250), before);
}

} // namespace
} // namespace zorvane::session

namespace zorvane::session {
namespace {

// "Mapa potencjału": "Rysuj" and the picture kept up to date by an edit both show the
// map of the objects as they stand, on the scale the legend shows; off, the scheme.
TEST_F(SessionTest, PotentialMapFollowsTheObjects)
{
    licz();
    m_session.drawField(m_view.obraz);
    const render::ColourValue scheme = m_view.obraz.pixel(250, 100);
    m_session.values().potentialMap = true;
    m_session.drawField(m_view.obraz);
    const auto mapColour = [&](int x, int y) {
        const render::PotentialColours colours(m_session.model().potentialScale);
        return colours(m_session.potentialAt(x, y));
    };
    ASSERT_TRUE(m_session.model().potentialScale.spread());
    for (const auto& [x, y] : {std::pair{100, 250}, {250, 250}, {400, 250}, {0, 0}, {499, 499}})
        EXPECT_EQ(m_view.obraz.pixel(x, y), mapColour(x, y)) << x << "," << y;
    EXPECT_NE(m_view.obraz.pixel(250, 100), scheme);

    // A drag moves the map with the object.
    m_session.model().table.obiekty[0].x = 200;
    ASSERT_TRUE(m_session.liveUpdate(true).ok());
    EXPECT_EQ(m_view.obraz.pixel(180, 250), mapColour(180, 250));
    EXPECT_EQ(m_view.obraz.pixel(120, 250), mapColour(120, 250));

    m_session.values().potentialMap = false;
    ASSERT_TRUE(m_session.liveUpdate(false).ok());
    m_session.model().table.obiekty[0].x = 150;
    ASSERT_TRUE(m_session.liveUpdate(false).ok());
    EXPECT_EQ(m_view.obraz.pixel(250, 100), scheme);
}

} // namespace
} // namespace zorvane::session
