#include "render/potentialmap.h"

#include "field/compute.h"
#include "memorysurface.h"
#include "recordingcontrols.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

namespace zorvane::render {
namespace {

// CIELAB lightness of an sRGB colour (D65).
double lightness(Rgb c)
{
    const auto linear = [](std::uint8_t v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    const double y = 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
    const double f = y > 216.0 / 24389 ? std::cbrt(y) : (24389.0 / 27 * y + 16) / 116;
    return 116 * f - 16;
}

TEST(PotentialMap, NeutralMiddleBlueAndRedSidesLightnessFallingToTheEnds)
{
    const Rgb middle = potentialMapColour(0);
    EXPECT_EQ(middle.red, middle.green);
    EXPECT_EQ(middle.green, middle.blue);
    const Rgb most = potentialMapColour(kPotentialSteps);
    const Rgb least = potentialMapColour(-kPotentialSteps);
    EXPECT_GT(most.red, most.blue);
    EXPECT_LT(least.red, least.blue);
    for (const int side : {-1, 1}) {
        for (int k = 1; k <= kPotentialSteps; ++k) {
            const Rgb c = potentialMapColour(side * k);
            EXPECT_LT(lightness(c), lightness(potentialMapColour(side * (k - 1)))) << side * k;
            if (k > 4) {
                EXPECT_EQ(side > 0, c.red > c.blue) << side * k;
            }
        }
    }
    // Beyond the ends, the ends.
    EXPECT_EQ(potentialMapValue(1000), potentialMapValue(kPotentialSteps));
}

TEST(PotentialScale, TheSpreadOfTheValuesSetsIt)
{
    struct Case {
        const char* name;
        std::vector<double> values;
        PotentialScale expected;
    };
    std::vector<double> ramp; // |Phi| 1 .. 1001 in both signs, NaN among them
    for (int k = 0; k <= 1000; ++k) {
        ramp.push_back(k % 2 ? 1.0 + k : -1.0 - k);
        ramp.push_back(NAN);
    }
    std::vector<double> steep(1000, 1.0); // one outlier: the 99th hundredth is still 1
    steep.back() = 1e6;
    std::vector<double> tiny(999, 1e-9); // the tenth held to a thousandth of the top
    tiny.push_back(5);
    for (int k = 0; k < 20; ++k)
        tiny.push_back(5);
    const std::vector<Case> cases = {
        {"a ramp: its tenth and its 99th hundredth", ramp, {.linear = 101, .top = 991}},
        {"equal values", steep, {.linear = 1, .top = 1}},
        {"a floor under the linear part", tiny, {.linear = 0.005, .top = 5}},
        {"nothing finite", {NAN, INFINITY, -INFINITY}, {}},
        {"all zero", {0.0, -0.0, 0.0}, {}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) {
        const PotentialScale s = potentialScale(c.values);
        EXPECT_DOUBLE_EQ(s.linear, c.expected.linear) << c.name;
        EXPECT_DOUBLE_EQ(s.top, c.expected.top) << c.name;
    }
}

TEST(PotentialScale, IndexIsSymmetricMonotonicAndTheTableAgrees)
{
    const PotentialScale scale{.linear = 0.03, .top = 2.5};
    const PotentialColours colours(scale);
    EXPECT_EQ(potentialIndex(0, scale), 0);
    EXPECT_EQ(potentialIndex(NAN, scale), 0);
    EXPECT_EQ(potentialIndex(2.5, scale), kPotentialSteps);
    EXPECT_EQ(potentialIndex(-1e300, scale), -kPotentialSteps);
    EXPECT_EQ(potentialIndex(INFINITY, scale), kPotentialSteps);
    EXPECT_EQ(potentialIndex(1, PotentialScale{}), 0) << "no spread: all neutral";
    // u = ln(1 + a / linear) / ln(1 + top / linear) at the linear part's edge.
    EXPECT_EQ(potentialIndex(0.03, scale),
              static_cast<int>(std::lround(kPotentialSteps * std::log(2) / std::log1p(2.5 / 0.03))));

    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> exponent(-12, 4);
    int previous = 0;
    for (double a = 1e-6; a < 10; a *= 1.01) {
        const int k = potentialIndex(a, scale);
        EXPECT_GE(k, previous) << a;
        EXPECT_EQ(potentialIndex(-a, scale), -k) << a;
        previous = k;
    }
    for (int n = 0; n < 20000; ++n) {
        const double a = std::pow(10.0, exponent(random)) * (n % 2 ? 1 : -1);
        ASSERT_EQ(colours.index(a), potentialIndex(a, scale)) << a;
        // Just either side of the value where the index changes.
        for (const double b : {std::nextafter(a, 0.0), std::nextafter(a, a * 2)})
            ASSERT_EQ(colours.index(b), potentialIndex(b, scale)) << b;
    }
    EXPECT_EQ(colours.index(NAN), 0);
    EXPECT_EQ(colours.index(-INFINITY), -kPotentialSteps);
}

class PotentialImage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A dipole on the middle row: Phi is antisymmetric about column 250.
        auto add = [&](std::int32_t x, std::int32_t y, float c) {
            auto& o = m_table.obiekty[static_cast<std::size_t>(m_table.liczba_ob++)];
            o.x = x;
            o.y = y;
            o.c = c;
        };
        add(150, 250, 10);
        add(350, 250, -10);
        add(250, 100, 0);
        m_field->zakres_x = 400;
        m_field->zakres_y = 500;
    }

    objects::ObjectTable m_table;
    std::unique_ptr<field::FieldState> m_field = std::make_unique<field::FieldState>();
    MemorySurface m_obraz{500, 500};
    testing::RecordingControls m_controls;
};

TEST_F(PotentialImage, ColoursAreAFunctionOfPhiWithItsSignOnItsSide)
{
    const fieldlines::Sources sources(m_table.inUse());
    const fieldlines::PotentialGrid grid = fieldlines::potentialGrid(sources, {400, 500});
    const PotentialScale scale = potentialScale(grid);
    ASSERT_TRUE(scale.spread());
    DrawSettings settings;
    settings.nitki_ch = true;
    drawPotential(m_obraz, *m_field, grid, sources, scale, settings, m_controls);

    EXPECT_EQ(m_controls.captions[platform::Control::Rysuj], "Rysuj (400, 500)");
    EXPECT_EQ(m_controls.calls.back(), "focus rys_nit");
    EXPECT_EQ(m_obraz.repaints(), 1);
    const PotentialColours colours(scale);
    for (int i = 0; i <= 400; i += 3) {
        for (int j = 0; j < 500; j += 3) {
            const double phi = grid.at(i, j);
            if (std::isnan(phi))
                continue;
            ASSERT_EQ(m_obraz.pixel(i, j), colours(phi)) << i << "," << j;
            const Rgb c = toRgb(m_obraz.pixel(i, j));
            if (std::abs(potentialIndex(phi, scale)) > 4) {
                ASSERT_EQ(phi > 0, c.red > c.blue) << i << "," << j;
            }
        }
    }
    // Mirror cells about the middle column: opposite Phi, opposite indices.
    EXPECT_EQ(colours.index(grid.at(100, 40)), -colours.index(grid.at(400, 40)));
    // The objects' cells: the ends of their sides; the strength-0 one Phi's colour.
    EXPECT_EQ(m_obraz.pixel(150, 250), potentialMapValue(kPotentialSteps));
    EXPECT_EQ(m_obraz.pixel(350, 250), potentialMapValue(-kPotentialSteps));
    EXPECT_EQ(m_obraz.pixel(250, 100), colours(sources.potential({250, 100})));
    // Beyond the computed window nothing is drawn.
    EXPECT_EQ(m_obraz.pixel(401, 10), kWhite);
}

TEST(PotentialLegend, TicksSymmetricAboutZeroAndTheBarRunsFromPlusToMinus)
{
    const PotentialScale scale{.linear = 0.0078, .top = 0.447};
    const std::vector<LegendTick> ticks = potentialLegendTicks(scale);
    ASSERT_EQ(ticks.size(), 5u);
    EXPECT_EQ(ticks.front().text, "0.44");
    EXPECT_EQ(ticks[2].text, "0");
    EXPECT_EQ(ticks.back().text, "-0.44");
    for (std::size_t k = 0; k < ticks.size(); ++k) {
        EXPECT_NEAR(ticks[k].position, 1 - ticks[ticks.size() - 1 - k].position, 1e-12);
        EXPECT_EQ(ticks[k].value, -ticks[ticks.size() - 1 - k].value);
        if (k > 0) {
            EXPECT_GT(ticks[k].position, ticks[k - 1].position);
        }
        // Each where its own value lies.
        EXPECT_NEAR(ticks[k].position, 0.5 - potentialIndex(ticks[k].value, scale) / (2.0 * kPotentialSteps), 0.005);
    }
    EXPECT_EQ(potentialLegendTicks({}).size(), 1u);

    for (const double s : {1.0, 2.0, 3.84}) {
        MemorySurface surface(400, 700);
        drawPotentialLegend(surface, 10, 20, s, scale);
        int blue = 0;
        int red = 0;
        for (int x = 0; x < 400; ++x) {
            for (int y = 0; y < 700; ++y) {
                const bool inside = x >= 10 && y >= 20 && x < 10 + std::lround(kPotentialLegendWidth * s) &&
                                    y < 20 + std::lround(kPotentialLegendHeight * s);
                if (!inside) {
                    ASSERT_EQ(surface.pixel(x, y), kWhite) << s << ": " << x << "," << y;
                }
                // The bar's ends: red above, blue below.
                if (surface.pixel(x, y) == potentialMapValue(kPotentialSteps))
                    red += y < 20 + kPotentialLegendHeight * s / 2 ? 1 : -1000;
                if (surface.pixel(x, y) == potentialMapValue(-kPotentialSteps))
                    blue += y > 20 + kPotentialLegendHeight * s / 2 ? 1 : -1000;
            }
        }
        EXPECT_GT(red, 0) << s;
        EXPECT_GT(blue, 0) << s;
    }
}

} // namespace
} // namespace zorvane::render
