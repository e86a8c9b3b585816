#include "render/potentialmap.h"

#include "fieldlines/equipotentials.h"
#include "render/glyphs.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zorvane::render {

namespace {

// Kenneth Moreland's cool-warm diverging map ("Diverging Color Maps for Scientific
// Visualization", Advances in Visual Computing, ISVC 2009), made in his Msh space (a
// polar form of CIELAB) from RGB (59, 76, 192) through the neutral (221, 221, 221)
// to (180, 4, 38): perceptually even steps, and blue against red, which the common
// colour-vision deficiencies keep apart. Index -kPotentialSteps .. kPotentialSteps,
// linear between the paper's 33 samples, each channel rounded so that CIELAB
// lightness falls strictly from the middle to each end; tools/make_coolwarm.py
// makes it.
constexpr std::array<Rgb, 2 * kPotentialSteps + 1> kCoolWarm{{
    {59, 76, 192}, {60, 78, 193}, {61, 79, 195}, {62, 81, 196}, {63, 83, 198}, {65, 85, 199},
    {66, 86, 201}, {67, 88, 202}, {68, 90, 204}, {69, 92, 205}, {70, 93, 207}, {72, 95, 208},
    {73, 97, 209}, {74, 99, 211}, {75, 100, 212}, {77, 102, 214}, {78, 104, 215}, {79, 106, 216},
    {80, 107, 217}, {82, 109, 219}, {83, 110, 220}, {84, 112, 221}, {85, 114, 222}, {87, 115, 224},
    {88, 117, 225}, {89, 119, 226}, {90, 120, 227}, {92, 122, 228}, {93, 123, 229}, {94, 125, 231},
    {95, 127, 232}, {97, 128, 233}, {98, 130, 234}, {99, 131, 235}, {100, 133, 236}, {102, 134, 237},
    {103, 136, 237}, {104, 137, 238}, {105, 139, 239}, {107, 140, 240}, {108, 142, 241}, {109, 143, 242},
    {111, 145, 242}, {112, 146, 243}, {113, 148, 244}, {115, 149, 245}, {116, 151, 245}, {118, 152, 246},
    {119, 154, 247}, {120, 155, 247}, {122, 157, 248}, {123, 158, 248}, {124, 159, 249}, {126, 161, 249},
    {127, 162, 250}, {129, 164, 250}, {130, 165, 251}, {131, 166, 251}, {133, 168, 252}, {134, 169, 252},
    {135, 170, 252}, {137, 172, 253}, {138, 173, 253}, {140, 175, 254}, {141, 176, 254}, {142, 177, 254},
    {144, 178, 254}, {145, 179, 254}, {146, 180, 254}, {148, 182, 255}, {149, 183, 255}, {151, 184, 255},
    {152, 185, 255}, {153, 186, 255}, {155, 187, 255}, {156, 188, 255}, {157, 189, 254}, {159, 191, 254},
    {160, 192, 254}, {162, 193, 254}, {163, 194, 254}, {164, 195, 254}, {166, 196, 254}, {167, 197, 254},
    {168, 197, 253}, {170, 198, 253}, {171, 199, 253}, {173, 200, 253}, {174, 201, 253}, {175, 202, 252},
    {176, 203, 252}, {178, 204, 251}, {179, 204, 251}, {180, 205, 250}, {181, 206, 250}, {183, 207, 249},
    {184, 208, 249}, {185, 209, 248}, {186, 209, 248}, {188, 210, 247}, {189, 210, 246}, {190, 211, 246},
    {191, 212, 245}, {193, 212, 245}, {194, 213, 244}, {195, 213, 243}, {196, 214, 242}, {198, 214, 242},
    {199, 215, 241}, {200, 215, 240}, {201, 216, 239}, {203, 216, 239}, {204, 217, 238}, {205, 217, 237},
    {206, 217, 236}, {207, 218, 235}, {208, 218, 234}, {210, 218, 233}, {211, 218, 232}, {212, 219, 231},
    {213, 219, 230}, {214, 219, 229}, {215, 219, 228}, {216, 220, 227}, {217, 220, 225}, {218, 220, 224},
    {219, 220, 223}, {220, 221, 222}, {221, 221, 221}, {222, 220, 219}, {223, 219, 218}, {223, 219, 216},
    {225, 218, 215}, {226, 217, 213}, {226, 217, 212}, {228, 216, 210}, {228, 216, 209}, {230, 215, 208},
    {230, 215, 206}, {232, 214, 205}, {232, 213, 203}, {233, 212, 202}, {233, 212, 201}, {235, 211, 199},
    {235, 211, 198}, {237, 210, 196}, {237, 209, 195}, {238, 208, 193}, {238, 207, 191}, {239, 206, 190},
    {239, 206, 188}, {240, 205, 187}, {241, 204, 185}, {241, 203, 183}, {242, 202, 182}, {242, 201, 180},
    {243, 200, 179}, {243, 199, 177}, {244, 198, 176}, {244, 197, 174}, {245, 196, 173}, {245, 195, 171},
    {245, 194, 170}, {246, 193, 168}, {246, 191, 166}, {246, 190, 165}, {246, 189, 163}, {247, 188, 162},
    {247, 187, 160}, {247, 186, 158}, {247, 184, 157}, {247, 183, 155}, {247, 182, 154}, {247, 181, 152},
    {247, 179, 151}, {247, 178, 149}, {247, 177, 148}, {247, 176, 146}, {247, 174, 145}, {247, 173, 143},
    {247, 171, 141}, {247, 170, 140}, {247, 169, 138}, {247, 167, 137}, {247, 166, 135}, {247, 164, 133},
    {246, 163, 132}, {246, 161, 130}, {245, 160, 129}, {245, 158, 127}, {245, 157, 126}, {244, 155, 124},
    {244, 154, 123}, {244, 152, 121}, {243, 151, 120}, {243, 149, 118}, {242, 147, 117}, {242, 146, 115},
    {242, 144, 114}, {241, 143, 112}, {241, 141, 111}, {240, 139, 109}, {240, 137, 108}, {239, 136, 106},
    {238, 134, 105}, {238, 132, 103}, {237, 130, 102}, {237, 129, 100}, {236, 127, 99}, {235, 125, 97},
    {234, 123, 96}, {233, 121, 94}, {232, 119, 93}, {232, 118, 91}, {231, 116, 90}, {230, 114, 88},
    {229, 112, 87}, {228, 110, 86}, {227, 108, 84}, {226, 106, 83}, {225, 104, 81}, {225, 103, 80},
    {224, 101, 79}, {223, 99, 77}, {222, 97, 76}, {221, 95, 75}, {220, 93, 73}, {219, 91, 72},
    {217, 88, 71}, {216, 86, 70}, {215, 84, 68}, {214, 82, 67}, {213, 80, 66}, {212, 78, 65},
    {210, 75, 63}, {209, 73, 62}, {208, 71, 61}, {207, 69, 60}, {205, 66, 58}, {204, 64, 57},
    {203, 62, 56}, {202, 59, 55}, {200, 56, 54}, {199, 54, 53}, {197, 51, 51}, {196, 48, 50},
    {195, 45, 49}, {193, 43, 48}, {192, 40, 47}, {190, 35, 46}, {189, 31, 45}, {187, 26, 44},
    {186, 22, 42}, {184, 17, 41}, {183, 13, 40}, {181, 8, 39}, {180, 4, 38},
}};

// The least |Phi| of each index 1..kPotentialSteps (entry 0 unused): |Phi| takes
// index k or more when round(u * kPotentialSteps) >= k, i.e. u >= (k - 1/2) /
// kPotentialSteps.
std::array<double, kPotentialSteps + 1> indexStarts(const PotentialScale& scale)
{
    std::array<double, kPotentialSteps + 1> starts{};
    const double range = std::log1p(scale.top / scale.linear);
    for (int k = 1; k <= kPotentialSteps; ++k)
        starts[static_cast<std::size_t>(k)] =
            scale.linear * std::expm1((k - 0.5) / kPotentialSteps * range);
    // At u = 1 the top itself, whatever the rounding above.
    starts[kPotentialSteps] = std::min(starts[kPotentialSteps], scale.top);
    return starts;
}

// How many of starts[1..] lie at or below a (>= 0, finite).
int countStarts(const std::array<double, kPotentialSteps + 1>& starts, double a)
{
    return static_cast<int>(std::upper_bound(starts.begin() + 1, starts.end(), a) - (starts.begin() + 1));
}

int signedIndex(double phi, int magnitude)
{
    return phi < 0 ? -magnitude : magnitude;
}

// A double's bits above its top kMantissaBits mantissa bits: ordered as the
// non-negative doubles are, each key a bucket of values within 2^-kMantissaBits of
// one another.
constexpr int kMantissaBits = 8;
// memcpy in place of std::bit_cast, which the page's C++ library lacks.
std::uint64_t bitsOf(double a)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &a, sizeof bits);
    return bits;
}

double fromBits(std::uint64_t bits)
{
    double a = 0;
    std::memcpy(&a, &bits, sizeof a);
    return a;
}

std::uint64_t bucketKey(double a)
{
    return bitsOf(a) >> (52 - kMantissaBits);
}

} // namespace

Rgb potentialMapColour(int index)
{
    const int k = std::clamp(index, -kPotentialSteps, kPotentialSteps) + kPotentialSteps;
    return kCoolWarm[static_cast<std::size_t>(k)];
}

ColourValue potentialMapValue(int index)
{
    const Rgb c = potentialMapColour(index);
    return static_cast<ColourValue>(c.blue << 16 | c.green << 8 | c.red);
}

PotentialScale potentialScale(std::vector<double> values)
{
    std::erase_if(values, [](double v) { return !std::isfinite(v); });
    for (double& v : values)
        v = std::fabs(v);
    if (values.empty())
        return {};
    const auto at = [&](double share) {
        const auto rank = static_cast<std::ptrdiff_t>(std::lround(share * static_cast<double>(values.size() - 1)));
        std::nth_element(values.begin(), values.begin() + rank, values.end());
        return values[static_cast<std::size_t>(rank)];
    };
    double top = at(0.99);
    if (!(top > 0))
        top = *std::max_element(values.begin(), values.end());
    if (!(top > 0))
        return {};
    const double linear = std::max(at(0.10), top / 1000);
    return {.linear = linear, .top = top};
}

PotentialScale potentialScale(const fieldlines::PotentialGrid& grid)
{
    const fieldlines::Window& w = grid.window();
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>((w.bndx / 2 + 1) * (w.bndy / 2 + 1)));
    for (int i = 0; i <= w.bndx; i += 2)
        for (int j = 0; j <= w.bndy; j += 2)
            values.push_back(grid.at(i, j));
    return potentialScale(std::move(values));
}

int potentialIndex(double phi, const PotentialScale& scale)
{
    if (!scale.spread() || std::isnan(phi))
        return 0;
    if (std::isinf(phi))
        return signedIndex(phi, kPotentialSteps);
    return signedIndex(phi, countStarts(indexStarts(scale), std::fabs(phi)));
}

PotentialColours::PotentialColours(const PotentialScale& scale) : m_scale(scale)
{
    if (!scale.spread())
        return;
    m_starts = indexStarts(scale);
    m_firstKey = static_cast<std::uint32_t>(bucketKey(m_starts[1]));
    const auto lastKey = static_cast<std::uint32_t>(bucketKey(m_starts[kPotentialSteps]));
    m_bucket.resize(lastKey - m_firstKey + 1);
    for (std::uint32_t key = m_firstKey; key <= lastKey; ++key) {
        const double least = fromBits(std::uint64_t{key} << (52 - kMantissaBits));
        m_bucket[key - m_firstKey] = static_cast<std::uint8_t>(countStarts(m_starts, least));
    }
}

int PotentialColours::index(double phi) const
{
    if (!m_scale.spread())
        return 0;
    const double a = std::fabs(phi);
    if (!(a >= m_starts[1]))
        return 0; // below the first start, or NaN
    if (a >= m_starts[kPotentialSteps])
        return signedIndex(phi, kPotentialSteps);
    // The bucket's least value has this index; a few starts may lie within it.
    int k = m_bucket[static_cast<std::size_t>(bucketKey(a) - m_firstKey)];
    while (k < kPotentialSteps && a >= m_starts[static_cast<std::size_t>(k) + 1])
        ++k;
    return signedIndex(phi, k);
}

ColourValue objectCellColour(const fieldlines::Sources& sources, fieldlines::Point cell,
                             const PotentialColours& colours)
{
    for (const fieldlines::Source& s : sources.sources()) {
        if (s.x == cell.x && s.y == cell.y)
            return potentialMapValue(s.c > 0 ? kPotentialSteps : -kPotentialSteps);
    }
    return colours(sources.potential(cell));
}

void drawPotential(Surface& obraz, const field::FieldState& field, const fieldlines::PotentialGrid& grid,
                   const fieldlines::Sources& sources, const PotentialScale& scale, const DrawSettings& settings,
                   platform::Controls& controls)
{
    using platform::Control;
    obraz.fillRect(0, 0, field::kPictureSize, field::kPictureSize, kWhite);
    obraz.repaintNow();

    const std::int32_t nx = std::clamp(std::min(settings.bndx, field.zakres_x), 0, field::kLastCell);
    const std::int32_t ny = std::clamp(std::min(field.zakres_y, settings.bndy), 0, field::kLastCell);
    controls.setCaption(Control::Rysuj, "Rysuj (" + std::to_string(nx) + ", " + std::to_string(ny) + ")");

    const PotentialColours colours(scale);
    controls.setVisible(Control::p2, true);
    platform::Progress p2(controls, Control::p2);
    std::array<ColourValue, field::kGridSize> column{};
    for (std::int32_t i = 0; i <= nx; ++i) {
        p2.set(i, nx);
        const double* phi = grid.values().data() + static_cast<std::size_t>(i) * fieldlines::PotentialGrid::kSize;
        // Runs of cells with a potential; the others stay white.
        for (std::int32_t j = 0; j <= ny;) {
            std::int32_t end = j;
            for (; end <= ny && !std::isnan(phi[end]); ++end)
                column[static_cast<std::size_t>(end)] = colours(phi[end]);
            if (end > j)
                obraz.setColumn(i, j, std::span(column.data() + j, column.data() + end));
            j = end + 1;
        }
    }
    const fieldlines::Window& computed = grid.window();
    for (const fieldlines::Point& o : sources.objectPoints()) {
        if (o.x >= 0 && o.y >= 0 && o.x <= std::min(nx, computed.bndx) && o.y <= std::min(ny, computed.bndy))
            obraz.setPixel(static_cast<int>(o.x), static_cast<int>(o.y), objectCellColour(sources, o, colours));
    }
    controls.setVisible(Control::p2, false);

    if (settings.nitki_ch)
        controls.click(Control::rys_nit);
    controls.setFocus(Control::rys_nit);
}

namespace {

// v rounded to two significant digits toward 0.
double twoDigitsDown(double v)
{
    if (v == 0 || !std::isfinite(v))
        return v;
    const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(v))) - 1);
    double rounded = std::trunc(v / unit) * unit;
    // The nearest double to the two-digit decimal, as printf reads it back.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1e", rounded);
    rounded = std::strtod(buffer, nullptr);
    return std::fabs(rounded) <= std::fabs(v) ? rounded : std::nextafter(rounded, 0.0);
}

// u (-1..1) of |Phi| = a on the scale.
double mapPosition(double a, const PotentialScale& s)
{
    return std::min(1.0, std::log1p(a / s.linear) / std::log1p(s.top / s.linear));
}

} // namespace

std::vector<LegendTick> potentialLegendTicks(const PotentialScale& scale)
{
    if (!scale.spread())
        return {{0, "0", 0.5}};
    std::vector<LegendTick> ticks;
    // Halfway up a side: where u = 1/2.
    const double middle = scale.linear * std::expm1(0.5 * std::log1p(scale.top / scale.linear));
    for (const double magnitude : {twoDigitsDown(scale.top), twoDigitsDown(middle)}) {
        const double u = mapPosition(magnitude, scale);
        ticks.push_back({magnitude, fieldlines::levelText(magnitude), 0.5 - u / 2});
        ticks.push_back({-magnitude, fieldlines::levelText(-magnitude), 0.5 + u / 2});
    }
    ticks.push_back({0, "0", 0.5});
    std::sort(ticks.begin(), ticks.end(), [](const LegendTick& a, const LegendTick& b) { return a.value > b.value; });
    ticks.erase(std::unique(ticks.begin(), ticks.end(),
                            [](const LegendTick& a, const LegendTick& b) { return a.text == b.text; }),
                ticks.end());
    return ticks;
}

namespace {

// The legend's parts at scale 1, relative to its corner.
constexpr int kBarLeft = 6;
constexpr int kBarWidth = 12;
constexpr int kBarTop = 8;
constexpr int kBarHeight = kPotentialLegendHeight - 2 * kBarTop;
constexpr int kTickLength = 3;
constexpr int kTextLeft = kBarLeft + kBarWidth + kTickLength + 2;

// The unit square (x, y)..(x + 1, y + 1) of the legend at scale 1, scaled: every
// pixel whose centre falls inside it.
void fillScaled(Surface& s, int left, int top, double scale, double x0, double y0, double x1, double y1,
                ColourValue colour)
{
    const auto from = [&](double v) { return static_cast<int>(std::ceil(v * scale - 0.5)); };
    s.fillRect(left + from(x0), top + from(y0), left + from(x1), top + from(y1), colour);
}

} // namespace

void drawPotentialLegend(Surface& surface, int left, int top, double scale, const PotentialScale& potential)
{
    constexpr ColourValue kBlack = 0x000000;
    fillScaled(surface, left, top, scale, 0, 0, kPotentialLegendWidth, kPotentialLegendHeight, kLegendPanel);
    // The bar, a colour a row: the map from its positive end (top) to its negative.
    const int rows = static_cast<int>(std::lround(kBarHeight * scale));
    const int barLeft = left + static_cast<int>(std::ceil(kBarLeft * scale - 0.5));
    const int barRight = left + static_cast<int>(std::ceil((kBarLeft + kBarWidth) * scale - 0.5));
    const int barTop = top + static_cast<int>(std::ceil(kBarTop * scale - 0.5));
    for (int r = 0; r < rows; ++r) {
        // The row on the bar as a position u, from 1 at the top row to -1 at the bottom.
        const double u = rows > 1 ? 1 - 2.0 * r / (rows - 1) : 0;
        const int index = potential.spread() ? static_cast<int>(std::lround(u * kPotentialSteps)) : 0;
        surface.fillRect(barLeft, barTop + r, barRight, barTop + r + 1, potentialMapValue(index));
    }
    const int line = std::max(1, static_cast<int>(std::lround(scale)));
    // The frame.
    surface.fillRect(barLeft - line, barTop - line, barRight + line, barTop, kBlack);
    surface.fillRect(barLeft - line, barTop + rows, barRight + line, barTop + rows + line, kBlack);
    surface.fillRect(barLeft - line, barTop, barLeft, barTop + rows, kBlack);
    surface.fillRect(barRight, barTop, barRight + line, barTop + rows, kBlack);
    for (const LegendTick& tick : potentialLegendTicks(potential)) {
        const double y = kBarTop + tick.position * kBarHeight; // at scale 1
        const int ty = top + static_cast<int>(std::lround(y * scale));
        surface.fillRect(barRight, ty - line / 2, barRight + static_cast<int>(std::lround(kTickLength * scale)),
                         ty - line / 2 + line, kBlack);
        // The text, its glyphs' pixels scaled, centred on the tick.
        const double textTop = y - kGlyphHeight / 2.0;
        for (std::size_t n = 0; n < tick.text.size(); ++n) {
            const Glyph* g = glyphOf(tick.text[n]);
            if (g == nullptr)
                continue;
            for (int row = 0; row < kGlyphHeight; ++row)
                for (int column = 0; column < kGlyphWidth; ++column)
                    if (glyphPixel(*g, column, row)) {
                        const double x = kTextLeft + static_cast<double>(n) * kGlyphAdvance + column;
                        fillScaled(surface, left, top, scale, x, textTop + row, x + 1, textTop + row + 1, kBlack);
                    }
        }
    }
}

} // namespace zorvane::render
