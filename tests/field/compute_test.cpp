#include "field/compute.h"
#include "field/fieldkernel.h"
#include "field/inversecubetable.h"

#include "objects/loader.h"
#include "recordingcontrols.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace zorvane::field {
namespace {

using objects::ObjectTable;
using testing::RecordingControls;

void add(ObjectTable& table, std::int32_t x, std::int32_t y, float c)
{
    auto& o = table.obiekty[static_cast<std::size_t>(table.liczba_ob++)];
    o.x = x;
    o.y = y;
    o.c = c;
}

const Twektor& cell(const FieldState& f, int i, int j)
{
    return f.pole[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
}

class Compute : public ::testing::Test {
protected:
    void run(ComputeSettings settings = {})
    {
        m_controls = {};
        compute(*m_field, m_table, settings, m_controls);
    }

    std::unique_ptr<FieldState> m_field = std::make_unique<FieldState>();
    ObjectTable m_table;
    RecordingControls m_controls;
};

TEST_F(Compute, OneObject)
{
    add(m_table, 100, 100, 10);
    run();
    const FieldState& f = *m_field;
    EXPECT_EQ(cell(f, 100, 100).x, 0.0f);
    EXPECT_EQ(cell(f, 100, 100).y, 0.0f);
    EXPECT_EQ(cell(f, 100, 100).z, 10.0f);
    // The field points from the point toward a positive object.
    EXPECT_EQ(cell(f, 101, 100).x, -10.0f);
    EXPECT_EQ(cell(f, 101, 100).y, 0.0f);
    EXPECT_EQ(cell(f, 101, 100).z, 10.0f);
    EXPECT_FLOAT_EQ(cell(f, 100, 102).y, -2.5f);
    EXPECT_EQ(f.stala, 1.0f);
    EXPECT_EQ(f.nat_max, 10.0f);
    EXPECT_EQ(f.skala, 26.0f); // round(25.5), ties to even
    // The weakest cell is the far corner (500, 500): 10 / 320000.
    EXPECT_FLOAT_EQ(f.nat_min, 3.125e-5f);
    EXPECT_EQ(m_controls.maxima[platform::Control::poziom_step], 1231); // round(1 / (nat_min * 26))
    EXPECT_EQ(m_controls.maxima[platform::Control::mnoz], 640000);      // round(20 / nat_min)
}

TEST_F(Compute, StepsReachTheControlsInOrder)
{
    add(m_table, 100, 100, 10);
    add(m_table, 200, 100, -10);
    run();
    EXPECT_EQ(m_controls.calls,
              (std::vector<std::string>{"hide nitki", "caption Licz Licz (500, 500)", "show p1", "show p2",
                                        "maximum poziom_step " + std::to_string(m_controls.maxima[platform::Control::poziom_step]),
                                        "maximum mnoz " + std::to_string(m_controls.maxima[platform::Control::mnoz]),
                                        "caption size_m Main: 3012012  Obiekty: 134000  Suma: 3146012",
                                        "hide p1", "hide p2", "focus Rysuj"}));
    // Both bars climb to 100, each position once.
    for (const auto bar : {platform::Control::p1, platform::Control::p2}) {
        const auto& positions = m_controls.positions[bar];
        ASSERT_FALSE(positions.empty());
        EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
        EXPECT_EQ(std::adjacent_find(positions.begin(), positions.end()), positions.end());
        EXPECT_EQ(positions.back(), 100);
    }
    EXPECT_EQ(m_controls.positions[platform::Control::p2].front(), 0);
}

TEST_F(Compute, NoObjectsStillCaptionsTheSizesAndKeepsTheRanges)
{
    m_field->skala = 7;
    m_field->pole[3][3] = {1, 2, 3};
    run({.bndx = 10, .bndy = 10, .kolornamin = 20});
    EXPECT_EQ(cell(*m_field, 3, 3).z, 0.0f);
    EXPECT_EQ(m_field->nat_max, 0.0f);
    EXPECT_EQ(m_field->skala, 7.0f);
    EXPECT_FLOAT_EQ(m_field->nat_min, 1e-10f);
    EXPECT_TRUE(m_controls.maxima.empty());
    EXPECT_TRUE(m_controls.positions[platform::Control::p1].empty());
    EXPECT_EQ(m_controls.captions[platform::Control::size_m], "Main: 3012012  Obiekty: 134000  Suma: 3146012");
    EXPECT_EQ(m_controls.captions[platform::Control::Licz], "Licz (10, 10)");
}

TEST_F(Compute, TwoObjectsAtOnePoint)
{
    add(m_table, 50, 60, 4);
    add(m_table, 50, 60, -7);
    add(m_table, 52, 60, 0);
    run();
    EXPECT_EQ(cell(*m_field, 50, 60).x, 0.0f);
    EXPECT_EQ(cell(*m_field, 50, 60).y, 0.0f);
    EXPECT_EQ(cell(*m_field, 50, 60).z, 7.0f); // the later object's |c|
    // An object with c = 0 leaves its cell to the others' field: a net -3 two
    // columns to the left pushes toward +x.
    EXPECT_FLOAT_EQ(cell(*m_field, 52, 60).x, 0.75f);
    EXPECT_FLOAT_EQ(cell(*m_field, 52, 60).z, 0.75f);
}

TEST_F(Compute, ASmallerWindowKeepsTheCellsOutsideIt)
{
    add(m_table, 100, 100, 10);
    run();
    const Twektor outside = cell(*m_field, 300, 300);
    m_table.obiekty[0].c = -50;
    run({.bndx = 200, .bndy = 150});
    EXPECT_EQ(m_field->zakres_x, 200);
    EXPECT_EQ(m_field->zakres_y, 150);
    EXPECT_EQ(cell(*m_field, 300, 300).x, outside.x);
    EXPECT_EQ(cell(*m_field, 300, 300).z, outside.z);
    EXPECT_EQ(cell(*m_field, 201, 100).x, -10.0f / (101 * 101)); // old, outside the window
    EXPECT_EQ(cell(*m_field, 200, 100).x, 50.0f / (100 * 100));  // new
    EXPECT_EQ(m_controls.captions[platform::Control::Licz], "Licz (200, 150)");
}

TEST_F(Compute, OneByOneWindowIsFourCells)
{
    add(m_table, 0, 0, 1);
    m_field->pole[2][0].x = 9;
    m_field->pole[0][2].x = 9;
    run({.bndx = 1, .bndy = 1});
    EXPECT_EQ(cell(*m_field, 1, 1).z, 0.5f); // 1 / r^2 with r^2 = 2
    EXPECT_EQ(cell(*m_field, 2, 0).x, 9.0f);
    EXPECT_EQ(cell(*m_field, 0, 2).x, 9.0f);
    EXPECT_EQ(m_controls.positions[platform::Control::p1], (std::vector<std::int32_t>{50, 100}));
    EXPECT_EQ(m_controls.positions[platform::Control::p2], (std::vector<std::int32_t>{0, 100}));
}

TEST_F(Compute, StrongObjectMakesSkalaZeroWithoutDividingByZero)
{
    add(m_table, 10, 10, 510);
    run();
    EXPECT_EQ(m_field->nat_max, 510.0f);
    EXPECT_EQ(m_field->skala, 0.0f); // round(0.5) is the even 0
    EXPECT_EQ(m_controls.maxima.count(platform::Control::poziom_step), 0u);
    EXPECT_EQ(m_controls.maxima.count(platform::Control::mnoz), 1u);
    EXPECT_EQ(m_field->wskaznik(10, 10, 1000), 0);
}

TEST_F(Compute, FarObjectsDoNotOverflow)
{
    add(m_table, INT32_MAX, INT32_MAX, 2147483647.0f);
    add(m_table, INT32_MIN, 250, -2147483648.0f);
    run();
    const FieldState& f = *m_field;
    for (auto [i, j] : {std::pair{0, 0}, {500, 500}, {250, 250}}) {
        EXPECT_TRUE(std::isfinite(cell(f, i, j).x));
        EXPECT_GT(cell(f, i, j).z, 0.0f);
    }
    // The far-left object at distance 2^31 pulls a negative test charge away: +x.
    const double r = 2147483648.0;
    EXPECT_NEAR(cell(f, 0, 250).x, 2147483648.0 / (r * r) + 2147483647.0 * 2147483647.0 / std::pow(2 * 2147483647.0 * 2147483647.0, 1.5),
                1e-15);
}

TEST_F(Compute, SkalaBeyondSixtyFourBitsSaturates)
{
    // Nothing but a weak object 2^31 pixels away: nat_max is about 2e-19.
    add(m_table, INT32_MAX, INT32_MAX, 1);
    run();
    EXPECT_GT(m_field->nat_max, 0.0f);
    EXPECT_EQ(m_field->skala, static_cast<float>(INT64_MAX));
}

TEST_F(Compute, WeakestMagnitudeIsFlooredButCountsZeroCells)
{
    add(m_table, 0, 0, 1);
    add(m_table, 2, 0, 1);
    run({.bndx = 2, .bndy = 0});
    // Cell (1, 0) has no field; nat_min takes the floor.
    EXPECT_EQ(cell(*m_field, 1, 0).z, 0.0f);
    EXPECT_EQ(m_field->nat_min, 1e-10f);
    EXPECT_EQ(m_field->skala, 255.0f);
    EXPECT_EQ(m_controls.maxima[platform::Control::poziom_step], 39215686); // round(1 / (1e-10 * 255))
}

TEST(FieldState, AccessorsReadTheGridAndGiveZeroOutsideIt)
{
    auto f = std::make_unique<FieldState>();
    f->pole[500][0] = {1.5f, -2.5f, 4.0f};
    f->skala = 26;
    EXPECT_EQ(f->natezenie(500, 0), 4.0f);
    EXPECT_EQ(f->skladowa_x(500, 0), 1.5f);
    EXPECT_EQ(f->skladowa_y(500, 0), -2.5f);
    EXPECT_EQ(f->wskaznik(500, 0, 3), 312);
    for (auto [x, y] : {std::pair{-1, 0}, {501, 0}, {0, -1}, {0, 501}, {INT32_MIN, INT32_MAX}}) {
        EXPECT_EQ(f->natezenie(x, y), 0.0f);
        EXPECT_EQ(f->skladowa_x(x, y), 0.0f);
        EXPECT_EQ(f->skladowa_y(x, y), 0.0f);
        EXPECT_EQ(f->wskaznik(x, y, 1000), 0);
    }
    f->pole[1][1].z = 0.5f;
    f->skala = 1;
    EXPECT_EQ(f->wskaznik(1, 1, 1), 0); // round(0.5) is 0
    EXPECT_EQ(f->wskaznik(1, 1, 3), 2); // round(1.5) is 2
}

// Runs a check once on every instruction-set path this processor has.
template <typename Check>
void onEveryPath(Check check)
{
    const std::vector<std::int64_t> targets = kernelTargets();
    ASSERT_FALSE(targets.empty());
    for (const std::int64_t target : targets) {
        SCOPED_TRACE(kernelTargetName(target));
        forceKernelTarget(target);
        check(kernelTargetName(target));
    }
    forceKernelTarget(0);
}

// The full window computed on every instruction-set path, each result checked beside
// the long-double reference's.
template <typename Check>
void onEveryPathBesideReference(const ObjectTable& table, Check check)
{
    auto reference = std::make_unique<FieldState>();
    RecordingControls controls;
    computeReference(*reference, table, {}, controls);
    onEveryPath([&](const std::string&) {
        auto fast = std::make_unique<FieldState>();
        compute(*fast, table, {}, controls);
        check(*fast, *reference);
    });
}

// The production path against the long-double reference, on every instruction-set
// path: bit-identical in every cell. A differing cell is first held to 4 float ulps of
// the sum of the magnitudes of what is added to it (a bound that does not shrink where
// contributions cancel), so that a failure tells a near miss from a wrong sum.
void expectMatchesReference(const ObjectTable& table, const ComputeSettings& settings)
{
    auto reference = std::make_unique<FieldState>();
    RecordingControls referenceControls;
    computeReference(*reference, table, settings, referenceControls);

    onEveryPath([&](const std::string& path) {
        auto fast = std::make_unique<FieldState>();
        RecordingControls fastControls;
        compute(*fast, table, settings, fastControls);

        long differing = 0;
        for (int i = 0; i <= settings.bndx; ++i) {
            for (int j = 0; j <= settings.bndy; ++j) {
                const Twektor& a = cell(*fast, i, j);
                const Twektor& b = cell(*reference, i, j);
                if (a.x == b.x && a.y == b.y && a.z == b.z)
                    continue;
                ++differing;
                double sumX = 0;
                double sumY = 0;
                for (int k = 0; k < table.liczba_ob; ++k) {
                    const auto& o = table.obiekty[static_cast<std::size_t>(k)];
                    const double dx = double(o.x) - i;
                    const double dy = double(o.y) - j;
                    const double r2 = dx * dx + dy * dy;
                    if (r2 != 0) {
                        sumX += std::fabs(dx * o.c / (std::sqrt(r2) * r2));
                        sumY += std::fabs(dy * o.c / (std::sqrt(r2) * r2));
                    }
                }
                ASSERT_LE(std::fabs(double(a.x) - b.x), 4 * FLT_EPSILON * sumX) << i << "," << j;
                ASSERT_LE(std::fabs(double(a.y) - b.y), 4 * FLT_EPSILON * sumY) << i << "," << j;
            }
        }
        const long cells = long(settings.bndx + 1) * (settings.bndy + 1);
        EXPECT_EQ(differing, 0) << differing << " of " << cells << " cells differ on " << path;
        EXPECT_EQ(fast->nat_max, reference->nat_max);
        EXPECT_EQ(fast->nat_min, reference->nat_min);
        EXPECT_EQ(fast->skala, reference->skala);
        EXPECT_EQ(fastControls.maxima, referenceControls.maxima);
        EXPECT_EQ(fastControls.calls, referenceControls.calls);
    });
}

class MatchesReference : public ::testing::TestWithParam<const char*> {};

TEST_P(MatchesReference, OnTheExamples)
{
    ObjectTable table;
    platform::Status s = objects::readObjectsFile(std::string(ZORVANE_EXAMPLES_DIR) + "/" + GetParam(), table);
    ASSERT_TRUE(s.ok()) << s.message();
    expectMatchesReference(table, {});
}

INSTANTIATE_TEST_SUITE_P(Examples, MatchesReference,
                         ::testing::Values("1.txt", "dipole.txt", "quadrupole.txt", "ring.txt", "random500.txt"));

TEST(MatchesReferenceAlso, TheFirstTenAndTheFirstOfTheRandomObjects)
{
    ObjectTable table;
    platform::Status s = objects::readObjectsFile(std::string(ZORVANE_EXAMPLES_DIR) + "/random500.txt", table);
    ASSERT_TRUE(s.ok()) << s.message();
    for (const std::int32_t count : {10, 1}) {
        SCOPED_TRACE(count);
        table.liczba_ob = count;
        expectMatchesReference(table, {});
    }
}

TEST(MatchesReferenceAlso, FarObjectsAndASmallWindow)
{
    ObjectTable table;
    add(table, INT32_MAX, 0, 1000);
    add(table, -40000, 70000, -3);
    add(table, 250, 250, 5);
    add(table, 501, 17, 9);    // just outside the picture: the direct formula
    add(table, -3, 600, -2);
    add(table, 250, 250, -5);  // cancels the earlier object at the same point
    expectMatchesReference(table, {.bndx = 120, .bndy = 499, .kolornamin = 90});
}

// Two equal objects mirrored about column 200: on that column their x contributions
// cancel exactly, and what is left is the float32 rounding residue of the first one,
// which depends on its bits beyond double. Those cells must be computed in long
// double (without that, about 50 cells of each symmetric example differ).
TEST(MatchesReferenceAlso, ExactCancellationIsBitIdentical)
{
    ObjectTable table;
    add(table, 137, 211, 7);
    add(table, 263, 211, 7);
    onEveryPathBesideReference(table, [&](const FieldState& fast, const FieldState& reference) {
        EXPECT_GT(lastRedoneCells(), 0u);
        for (int j = 0; j <= kLastCell; ++j) {
            ASSERT_EQ(cell(fast, 200, j).x, cell(reference, 200, j).x) << j;
            ASSERT_EQ(cell(fast, 200, j).y, cell(reference, 200, j).y) << j;
        }
    });
}

// A component every contribution to which is exactly 0 (every object with c != 0 on
// the cell's column, for x; on its row, for y) is exactly 0 on every path, so it is
// not redone in long double; a component that cancels to a residue still is. Every
// cell is bit-identical to the reference either way.
TEST(MatchesReferenceAlso, OnlyCancellingComponentsAreRedone)
{
    struct Object {
        std::int32_t x;
        std::int32_t y;
        float c;
    };
    const struct {
        const char* name;
        std::vector<Object> objects;
        bool redone;
    } cases[] = {
        {"one object", {{137, 211, 7}}, false},
        {"one object and one with c = 0", {{137, 211, 7}, {300, 50, 0}}, false},
        {"two on one column, y cancels on row 200", {{137, 100, 7}, {137, 300, 7}}, true},
        {"two on one row, x cancels on column 200", {{100, 211, -3}, {300, 211, -3}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectTable table;
        for (const Object& o : c.objects)
            add(table, o.x, o.y, o.c);
        onEveryPathBesideReference(table, [&](const FieldState& fast, const FieldState& reference) {
            EXPECT_EQ(lastRedoneCells() > 0, c.redone) << lastRedoneCells();
            for (int i = 0; i <= kLastCell; ++i) {
                for (int j = 0; j <= kLastCell; ++j) {
                    const Twektor& a = cell(fast, i, j);
                    const Twektor& b = cell(reference, i, j);
                    ASSERT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z) << i << "," << j;
                }
            }
        });
    }
}


// The page splits a computation between two workers: columns computed ahead here and
// columns handed over from elsewhere give the same grid as one computation, and
// columns of another computation (an object moved since, another window) are not used.
TEST(ColumnsAhead, ASplitComputationEqualsTheWhole)
{
    ObjectTable table;
    platform::Status s = objects::readObjectsFile(std::string(ZORVANE_EXAMPLES_DIR) + "/random500.txt", table);
    ASSERT_TRUE(s.ok()) << s.message();
    table.liczba_ob = 40;
    const ComputeSettings settings{.bndx = 500, .bndy = 430};
    RecordingControls controls;
    const auto whole = std::make_unique<FieldState>();
    compute(*whole, table, settings, controls);

    struct Case {
        const char* what;
        std::int32_t split;
        bool changeBetween; // an object moves after the columns are computed ahead
        ComputeSettings takenWith;
    };
    const Case cases[] = {
        {"halves", 251, false, settings},
        {"all columns handed over", 0, false, settings},
        {"an object moved since", 251, true, settings},
        {"another window", 251, false, {.bndx = 500, .bndy = 431}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ObjectTable other = table;
        // The other worker: columns split..500, copied out as they would be sent.
        computeColumnsAhead(other, c.takenWith, c.split, 500);
        const ColumnsAhead view = columnsAhead();
        ASSERT_EQ(view.first, c.split);
        ASSERT_EQ(view.last, 500);
        const std::vector<Twektor> cells(view.cells, view.cells + std::size_t{kGridSize} * (501 - c.split));
        const std::vector<float> extremes(view.extremes, view.extremes + 2 * (501 - c.split));
        // This worker: another computation in between (the columns kept are dropped), then
        // its own columns and the other's.
        const auto scratch = std::make_unique<FieldState>();
        compute(*scratch, table, {.bndx = 3, .bndy = 3}, controls);
        if (c.split > 0)
            computeColumnsAhead(table, settings, 0, c.split - 1);
        takeColumnsAhead(other, c.takenWith, c.split, 500, cells.data(), extremes.data());
        ObjectTable drawn = table;
        if (c.changeBetween)
            drawn.obiekty[7].x += 1;
        const auto split = std::make_unique<FieldState>();
        compute(*split, drawn, settings, controls);
        const auto expected = std::make_unique<FieldState>();
        if (c.changeBetween)
            compute(*expected, drawn, settings, controls);
        const FieldState& want = c.changeBetween ? *expected : *whole;
        EXPECT_EQ(std::memcmp(&split->pole, &want.pole, sizeof(Pole)), 0);
        EXPECT_EQ(split->nat_max, want.nat_max);
        EXPECT_EQ(split->nat_min, want.nat_min);
    }
}

// The WebAssembly build forms the 1 / r^3 table in double-double steps; each entry
// must be the quotient rounded once from quad precision, as long double there gives it.
TEST(InverseCubeOfSquare, EqualsQuadPrecisionForEveryEntryOfTheTable)
{
    __extension__ typedef __float128 Quad;
    int differing = 0;
    for (int adx = 0; adx <= InverseCubeTable::kMaxDx; ++adx) {
        for (int ady = 0; ady <= InverseCubeTable::kMaxDy; ++ady) {
            const int r2 = adx * adx + ady * ady;
            if (r2 == 0)
                continue;
            Quad root = std::sqrt(static_cast<double>(r2));
            for (int k = 0; k < 3; ++k) // Newton's steps: quad precision
                root = (root + static_cast<Quad>(r2) / root) / 2;
            const auto quad = static_cast<double>(1 / (root * static_cast<Quad>(r2)));
            if (inverseCubeOfSquare(r2) != quad && ++differing <= 5)
                ADD_FAILURE() << "r2 = " << r2;
        }
    }
    EXPECT_EQ(differing, 0);
}

} // namespace
} // namespace zorvane::field
