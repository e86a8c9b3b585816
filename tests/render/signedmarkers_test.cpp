// The signed markers: a disc of the sign's colour at every object's own cell, larger
// for a larger |C|, and the names beside the discs clear of one another, of the
// discs and of the equipotentials' labels, which keep clear of them in turn.
#include "fieldlines/labelroom.h"
#include "fieldlines/overlays.h"
#include "memorysurface.h"
#include "objects/editing.h"
#include "recordingcontrols.h"
#include "render/markers.h"
#include "render/namelayout.h"
#include "session/fieldpicture.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace zorvane::render {
namespace {

objects::ObjectTable tableOf(const std::vector<std::tuple<int, int, float, std::string>>& objects)
{
    objects::ObjectTable table;
    for (const auto& [x, y, c, name] : objects) {
        objects::Tobiekt o;
        o.x = x;
        o.y = y;
        o.c = c;
        o.nazwa.assign(name);
        EXPECT_TRUE(objects::addObject(table, o).ok());
    }
    return table;
}

const MarkerSettings kSigned{.Kropki1 = true, .Nazwy1 = true, .signedCharges = true};

TEST(SignedMarkers, DiscsShowTheSignAndGrowWithC)
{
    const std::vector<float> strengths = {1, 5, 40, 300, 2000, 20000, -2, -30, -700, -9000};
    std::vector<std::tuple<int, int, float, std::string>> objects;
    for (std::size_t k = 0; k < strengths.size(); ++k)
        objects.emplace_back(40 + static_cast<int>(k % 5) * 100, 100 + static_cast<int>(k / 5) * 200, strengths[k],
                             "q" + std::to_string(k));
    const objects::ObjectTable table = tableOf(objects);
    MemorySurface layer(500, 500);
    testing::RecordingControls controls;
    showObjects(layer, table, kSigned, controls);
    // The disc's reach from its centre, straight down beside the sign's arm.
    const auto reach = [&](int x, int y, ColourValue colour) {
        int n = 0;
        while (n < 20 && layer.pixel(x + 1, y + 1 + n) == colour)
            ++n;
        return n;
    };
    int lastPositive = 0;
    int lastNegative = 0;
    for (const auto& [x, y, c, name] : objects) {
        const ColourValue colour = c > 0 ? kPositiveCharge : kNegativeCharge;
        EXPECT_EQ(layer.pixel(x, y), colour) << name;
        EXPECT_EQ(layer.pixel(x + 1, y), kChargeLight) << name << ": the sign's bar";
        EXPECT_EQ(layer.pixel(x, y + 1), c > 0 ? kChargeLight : colour) << name << ": a + has its arm, a - none";
        int& last = c > 0 ? lastPositive : lastNegative;
        const int r = reach(x, y, colour);
        EXPECT_GE(r, last) << name << ": a larger |C|, a smaller disc";
        EXPECT_GE(r, 2) << name;
        last = r;
        EXPECT_GE(chargeRadius(c), 4.0);
        EXPECT_LE(chargeRadius(c), 10.0);
    }
    EXPECT_GT(lastPositive, reach(40, 100, kPositiveCharge)) << "the discs differ in size";
}

TEST(SignedMarkers, NamesAndLabelsKeepClearOfEachOther)
{
    // Close pairs and a crowd, so that the first place is often taken.
    std::vector<std::tuple<int, int, float, std::string>> objects = {
        {150, 250, 40, "plus"}, {160, 252, -40, "minus"}, {350, 250, 10, "third one"}, {352, 262, -20, "fourth"},
        {250, 100, 5, "a"},     {250, 400, -5, "b"},      {5, 5, 1, "corner"},          {495, 495, -1, "far corner"},
    };
    for (int k = 0; k < 12; ++k)
        objects.emplace_back(60 + 30 * k, 330 + (k % 3) * 9, k % 2 ? 7.0f : -7.0f, "n" + std::to_string(k));
    const objects::ObjectTable table = tableOf(objects);
    const std::vector<MarkerItem> items = markerItems(table, kSigned);
    const std::vector<fieldlines::Box> names = nameBoxes(items);
    ASSERT_EQ(names.size(), objects.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_GE(names[i].left, -0.5) << items[i].text;
        EXPECT_GE(names[i].top, -0.5) << items[i].text;
        EXPECT_LE(names[i].right, 499.5) << items[i].text;
        EXPECT_LE(names[i].bottom, 499.5) << items[i].text;
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(names[i].overlaps(names[j])) << items[i].text << " / " << items[j].text;
        for (const MarkerItem& m : items) {
            const double r = m.radius + 1;
            EXPECT_FALSE(names[i].overlaps({m.x - r, m.y - r, m.x + r, m.y + r})) << items[i].text << " on " << m.text;
        }
    }

    fieldlines::OverlaySettings asked{.equipotentials = true};
    session::keepLabelsClear(asked, table, kSigned);
    fieldlines::Overlays overlays;
    ASSERT_TRUE(fieldlines::computeOverlays(table.inUse(), {500, 500}, asked, overlays).ok());
    ASSERT_GT(overlays.equipotentials.labels.size(), 5u);
    for (const fieldlines::LevelLabel& label : overlays.equipotentials.labels) {
        const fieldlines::Box box = fieldlines::labelBox(label.text, label.at);
        for (std::size_t i = 0; i < names.size(); ++i)
            EXPECT_FALSE(box.overlaps(names[i])) << label.text << " on " << items[i].text;
    }
    // The other markers keep today's labels.
    fieldlines::OverlaySettings plain{.equipotentials = true};
    session::keepLabelsClear(plain, table, {.Kropki1 = true, .Nazwy1 = true});
    EXPECT_TRUE(plain.levels.keepClear.empty());
}

} // namespace
} // namespace zorvane::render
