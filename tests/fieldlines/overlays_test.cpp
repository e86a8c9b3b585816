/*
 * Checks computeOverlays from two sides: which overlays it fills for each combination of flags,
 * and whether their contents match separate calls of potentialGrid, traceFieldLines and
 * traceEquipotentials on the same sources and window. The objects come from example files read by
 * testing::loadExample. A refused call must also leave the earlier result in the output struct.
 */
#include "fieldlines/overlays.h"

#include "physics.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace zorvane::fieldlines {
namespace {

TEST(ComputeOverlays, MakesWhatIsAskedForAndKeepsTheOldOnARefusal)
{
    const auto table = testing::loadExample("dipole.txt");
    struct Case {
        bool lines, levels;
    };
    // All four flag pairs, each with a fresh Overlays, so that nothing left from the pair before
    // can pass for a result.
    for (const Case& c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        Overlays out;
        ASSERT_TRUE(computeOverlays(table->inUse(), {}, {.fieldLines = c.lines, .equipotentials = c.levels}, out).ok());
        EXPECT_EQ(out.fieldLines.empty(), !c.lines);
        EXPECT_EQ(out.equipotentials.lines.empty(), !c.levels);
    }

    Overlays kept;
    ASSERT_TRUE(computeOverlays(table->inUse(), {300, 300}, {.fieldLines = true, .equipotentials = true}, kept).ok());
    const std::size_t lines = kept.fieldLines.size();
    // Only the step is bad; the field lines asked for in the same call could be traced. They must
    // not reach the output either, so the refusal has to leave both overlays alone.
    const platform::Status refused = computeOverlays(
        table->inUse(), {}, {.fieldLines = true, .equipotentials = true, .levels = {.step = -1}}, kept);
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.message(), "The equipotential step must be a positive number");
    // An equal count could also come from newly traced lines. The refused call used the default
    // window, not 300 by 300, so the check on the points tells old lines from new ones.
    EXPECT_EQ(kept.fieldLines.size(), lines);
    for (const FieldLine& line : kept.fieldLines)
        for (const Point& p : line.points)
            EXPECT_TRUE((Window{300, 300}).contains(p)) << "the earlier window's lines";
}

// Both overlays together share one pass over the sources for the potential and the
// field lines' grid, and are traced side by side: each must equal what it is alone.
TEST(ComputeOverlays, BothTogetherEqualEachAlone)
{
    struct Case {
        const char* file;
        Window window;
    };
    for (const Case& c : {Case{"random500.txt", {}}, Case{"random500.txt", {300, 420}}, Case{"random500.txt", {7, 500}},
                          Case{"quadrupole.txt", {}}}) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.window.bndx) + "," + std::to_string(c.window.bndy));
        const auto table = testing::loadExample(c.file);
        const Sources sources(table->inUse());
        const PotentialGrid alone = potentialGrid(sources, c.window);
        // The combined call below names no n, so the lines agree only while its default traces the
        // same ones as 16.
        const std::vector<FieldLine> linesAlone = traceFieldLines(sources, c.window, {.n = 16});
        Equipotentials levelsAlone;
        ASSERT_TRUE(traceEquipotentials(sources, alone, {}, levelsAlone).ok());

        PotentialGrid shared;
        Overlays both;
        ASSERT_TRUE(computeOverlays(table->inUse(), c.window, {.fieldLines = true, .equipotentials = true}, both, &shared)
                        .ok());
        ASSERT_EQ(shared.values().size(), alone.values().size());
        // Bytes are compared because cells at objects and outside the window are NaN, which ==
        // would report as different. The size check before it keeps memcmp within both arrays.
        EXPECT_EQ(std::memcmp(shared.values().data(), alone.values().data(), alone.values().size() * sizeof(double)), 0)
            << "the potential, bit for bit";
        ASSERT_EQ(both.fieldLines.size(), linesAlone.size());
        for (std::size_t k = 0; k < linesAlone.size(); ++k) {
            // Points must be exactly equal, with no tolerance; arrows, and the labels further
            // down, are compared by number only.
            ASSERT_EQ(both.fieldLines[k].points, linesAlone[k].points) << "line " << k;
            ASSERT_EQ(both.fieldLines[k].arrows.size(), linesAlone[k].arrows.size()) << "line " << k;
        }
        ASSERT_EQ(both.equipotentials.lines.size(), levelsAlone.lines.size());
        for (std::size_t k = 0; k < levelsAlone.lines.size(); ++k) {
            EXPECT_EQ(both.equipotentials.lines[k].level, levelsAlone.lines[k].level);
            ASSERT_EQ(both.equipotentials.lines[k].points, levelsAlone.lines[k].points) << "level line " << k;
        }
        EXPECT_EQ(both.equipotentials.labels.size(), levelsAlone.labels.size());
    }
}

} // namespace
} // namespace zorvane::fieldlines
