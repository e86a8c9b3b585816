#include "fieldlines/overlays.h"

#include "physics.h"

#include <gtest/gtest.h>

namespace zorvane::fieldlines {
namespace {

TEST(ComputeOverlays, MakesWhatIsAskedForAndKeepsTheOldOnARefusal)
{
    const auto table = testing::loadExample("dipole.txt");
    struct Case {
        bool lines, levels;
    };
    for (const Case& c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        Overlays out;
        ASSERT_TRUE(computeOverlays(table->inUse(), {}, {.fieldLines = c.lines, .equipotentials = c.levels}, out).ok());
        EXPECT_EQ(out.fieldLines.empty(), !c.lines);
        EXPECT_EQ(out.equipotentials.lines.empty(), !c.levels);
    }

    Overlays kept;
    ASSERT_TRUE(computeOverlays(table->inUse(), {300, 300}, {.fieldLines = true, .equipotentials = true}, kept).ok());
    const std::size_t lines = kept.fieldLines.size();
    const platform::Status refused = computeOverlays(
        table->inUse(), {}, {.fieldLines = true, .equipotentials = true, .levels = {.step = -1}}, kept);
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.message(), "The equipotential step must be a positive number");
    EXPECT_EQ(kept.fieldLines.size(), lines);
    for (const FieldLine& line : kept.fieldLines)
        for (const Point& p : line.points)
            EXPECT_TRUE((Window{300, 300}).contains(p)) << "the earlier window's lines";
}

} // namespace
} // namespace zorvane::fieldlines
