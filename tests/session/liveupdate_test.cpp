/*
 * Checks that one live update leaves the same pixels, field state, captions and maxima as running
 * the commands one after another, and that it does so quietly. The fixture holds a model with
 * three objects and one LiveSettings; each test gives liveUpdate that model, three layers in
 * memory and a recording set of controls, then looks at what was written. The expected result
 * comes from byCommands, which runs the four steps with the parts of the same LiveSettings, so
 * both ways work from equal input.
 */
#include "session/liveupdate.h"

#include "objects/editing.h"
#include "recordingcontrols.h"
#include "memorysurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace zorvane::render {
namespace {

using session::LiveSettings;
using session::Model;
using session::liveUpdate;
using testing::RecordingControls;

// The layers given out lead back to these surfaces, so a test reads the result here and the
// Picture has to outlive the update.
struct Picture {
    MemorySurface obraz{500, 500};
    MemorySurface nitki{500, 500};
    MemorySurface obiekty_i{500, 500};
    session::LiveLayers layers() { return {obraz, nitki, obiekty_i}; }
};

// Compares the raw values, not the shown ones, so a difference above the 24 bits of a colour
// counts too.
bool samePixels(const MemorySurface& a, const MemorySurface& b)
{
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 500; ++x)
            if (a.raw(x, y) != b.raw(x, y))
                return false;
    return true;
}

class LiveUpdate : public ::testing::Test {
protected:
    LiveUpdate()
    {
        m_model->weights = chooseScheme(true);
        // Only the first entry names the tuple; the others take its type, so 10.0f is what makes c
        // a float.
        for (const auto& [x, y, c] : {std::tuple{150, 250, 10.0f}, {350, 250, -10.0f}, {250, 100, 3.0f}}) {
            objects::Tobiekt o;
            o.nazwa.assign("o");
            o.x = x;
            o.y = y;
            o.c = c;
            EXPECT_TRUE(objects::addObject(m_model->table, o).ok());
        }
        // All three steps get the same 400 by 300 bounds. The layers are 500 by 500, so samePixels
        // also compares what lies beyond the bounds.
        m_settings.compute = {.bndx = 400, .bndy = 300, .kolornamin = 20};
        m_settings.draw = {.bndx = 400, .bndy = 300, .mnoz = 500, .nitki_ch = true};
        m_settings.threads = {.bndx = 400, .bndy = 300, .skok_nitek = 8};
        m_settings.markers = {.Kropki1 = true, .Nazwy1 = true};
        m_settings.fieldComputed = true;
        m_settings.threadsShown = true;
    }

    // What the commands themselves draw: "Licz", "Rysuj" (threads after it), "Pokaż obiekty".
    void byCommands(Model& model, Picture& picture, RecordingControls& controls)
    {
        field::compute(model.field, model.table, m_settings.compute, controls);
        draw(picture.obraz, model.field, m_settings.draw, model.weights, controls);
        drawThreads(picture.nitki, model.field, m_settings.threads, controls);
        showObjects(picture.obiekty_i, model.table, m_settings.markers, controls);
    }

    std::unique_ptr<Model> m_model = std::make_unique<Model>();
    LiveSettings m_settings;
};

TEST_F(LiveUpdate, DrawsExactlyWhatTheCommandsDraw)
{
    // Copied before either way runs, as both write into the field of their model.
    auto commands = std::make_unique<Model>(*m_model);
    Picture expected;
    RecordingControls commandControls;
    byCommands(*commands, expected, commandControls);

    Picture live;
    RecordingControls controls;
    ASSERT_TRUE(liveUpdate(*m_model, live.layers(), m_settings, controls).ok());

    EXPECT_TRUE(samePixels(live.obraz, expected.obraz));
    EXPECT_TRUE(samePixels(live.nitki, expected.nitki));
    EXPECT_TRUE(samePixels(live.obiekty_i, expected.obiekty_i));
    // Compares bytes, which is stricter than comparing values: 0.0f and -0.0f would count as
    // different.
    EXPECT_EQ(std::memcmp(&m_model->field, &commands->field, sizeof(field::FieldState)), 0);
    EXPECT_EQ(controls.captions, commandControls.captions);
    EXPECT_EQ(controls.maxima, commandControls.maxima);
    EXPECT_EQ(controls.memo.size(), 3u);
}

TEST_F(LiveUpdate, ShowsNoProgressMovesNoFocusAndRepaintsNothingHalfDrawn)
{
    for (const bool dragging : {false, true}) {
        Picture live;
        RecordingControls controls;
        m_settings.dragging = dragging;
        ASSERT_TRUE(liveUpdate(*m_model, live.layers(), m_settings, controls).ok());
        // Positions need their own check, because setPosition adds no line to calls.
        EXPECT_TRUE(controls.positions.empty());
        EXPECT_TRUE(controls.visible.empty());
        EXPECT_EQ(live.obraz.repaints(), 0);
        for (const std::string& call : controls.calls) {
            EXPECT_FALSE(call.starts_with("focus") || call.starts_with("click")) << call;
            if (dragging) { // ranges and the memo wait for the end of the drag
                EXPECT_FALSE(call.starts_with("maximum") || call.starts_with("lines")) << call;
            }
        }
    }
}

TEST_F(LiveUpdate, BeforeAComputationOnlyTheMarkersFollowAndHiddenThreadsStayUndrawn)
{
    Picture live;
    RecordingControls controls;
    m_settings.fieldComputed = false;
    ASSERT_TRUE(liveUpdate(*m_model, live.layers(), m_settings, controls).ok());
    // Clipped calls count as writes as well, so 0 means that no drawing call reached the layer,
    // not just that its pixels look the same.
    EXPECT_EQ(live.obraz.writes(), 0);
    EXPECT_EQ(live.nitki.writes(), 0);
    EXPECT_EQ(live.obiekty_i.pixel(150, 250), kYellow);
    EXPECT_EQ(m_model->field.stala, 0.0f); // nothing computed

    m_settings.fieldComputed = true;
    m_settings.threadsShown = false;
    ASSERT_TRUE(liveUpdate(*m_model, live.layers(), m_settings, controls).ok());
    EXPECT_GT(live.obraz.writes(), 0);
    // The picture is the one from the first update and its count is never reset, so this covers
    // both updates.
    EXPECT_EQ(live.nitki.writes(), 0);
}

} // namespace
} // namespace zorvane::render
