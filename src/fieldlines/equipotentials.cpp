#include "fieldlines/equipotentials.h"

#include "fieldlines/gridkernel.h"
#include "fieldlines/labelroom.h"
#include "fieldlines/marchingsquares.h"
#include "pool/pool.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <version>

namespace zorvane::fieldlines {

namespace {

using detail::kBottom;
using detail::kLeft;
using detail::kRight;
using detail::kSquareCases;
using detail::kTop;
using detail::SquareCase;

constexpr int kSize = PotentialGrid::kSize;
constexpr double kLevelRangeDistance = 10; // cells nearer an object do not set the range
constexpr double kLeftOutDistance = 2;     // squares this near an object are left out

// Grid edges: the horizontal edge from (i, j) to (i + 1, j) and the vertical edge from
// (i, j) to (i, j + 1).
using EdgeId = std::uint32_t;
EdgeId horizontalEdge(int i, int j)
{
    return static_cast<EdgeId>(2 * (i * kSize + j));
}
EdgeId verticalEdge(int i, int j)
{
    return static_cast<EdgeId>(2 * (i * kSize + j) + 1);
}

std::string formatStep(double step)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", step);
    return buffer;
}

// A step, rounded up to three significant digits, that gives at most
// kMaxEquipotentialLevels levels over a range of the given width (> 0): then the
// levels number at most width / step + 1.
double smallestStep(double width)
{
    const double exact = width / static_cast<double>(kMaxEquipotentialLevels - 1);
    const double unit = std::pow(10.0, std::floor(std::log10(exact)) - 2);
    double step = std::ceil(exact / unit) * unit;
    // Printed with %g it must still be no smaller than exact.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", step);
    if (std::strtod(buffer, nullptr) < exact)
        step += unit;
    return step;
}

// Per grid point, what the objects near it rule out.
constexpr std::uint8_t kNearPoint = 1;     // the point lies nearer than kLevelRangeDistance to an object
constexpr std::uint8_t kLeftOutSquare = 2; // the square from this point to (i + 1, j + 1) comes within
                                           // kLeftOutDistance of an object

// Per column offset dx from an object, the largest row offset dy with dx^2 + dy^2 <
// kLevelRangeDistance^2 (-1: none), and with the square's distance sx (dx) and sy
// (dy) on the two axes, the largest sy with sx^2 + sy^2 <= kLeftOutDistance^2.
struct Reaches {
    static constexpr int kNear = static_cast<int>(kLevelRangeDistance);
    static constexpr int kLeftOut = static_cast<int>(kLeftOutDistance);
    std::array<int, kNear + 1> near{};
    std::array<int, kLeftOut + 1> leftOut{};
};
constexpr Reaches reaches()
{
    static_assert(kLevelRangeDistance == Reaches::kNear && kLeftOutDistance == Reaches::kLeftOut,
                  "the distances are whole pixels");
    Reaches r;
    for (int d = 0; d <= Reaches::kNear; ++d) {
        r.near[static_cast<std::size_t>(d)] = -1;
        while (d * d + (r.near[static_cast<std::size_t>(d)] + 1) * (r.near[static_cast<std::size_t>(d)] + 1) <
               Reaches::kNear * Reaches::kNear)
            ++r.near[static_cast<std::size_t>(d)];
    }
    for (int d = 0; d <= Reaches::kLeftOut; ++d) {
        r.leftOut[static_cast<std::size_t>(d)] = -1;
        while (d * d + (r.leftOut[static_cast<std::size_t>(d)] + 1) * (r.leftOut[static_cast<std::size_t>(d)] + 1) <=
               Reaches::kLeftOut * Reaches::kLeftOut)
            ++r.leftOut[static_cast<std::size_t>(d)];
    }
    return r;
}

// Into `flags` (kSize * kSize entries, the window's part written): per object a run
// of rows in each column it reaches, rather than its whole neighbourhood point by
// point.
void objectFlags(const Sources& sources, const Window& w, std::vector<std::uint8_t>& flags)
{
    constexpr Reaches r = reaches();
    flags.assign(static_cast<std::size_t>(kSize) * kSize, 0);
    const auto mark = [&](std::int64_t i, std::int64_t jFirst, std::int64_t jLast, std::uint8_t flag) {
        if (i < 0 || i > w.bndx)
            return;
        jFirst = std::max<std::int64_t>(jFirst, 0);
        jLast = std::min<std::int64_t>(jLast, w.bndy);
        std::uint8_t* f = flags.data() + static_cast<std::size_t>(i) * kSize;
        for (std::int64_t j = jFirst; j <= jLast; ++j)
            f[j] |= flag;
    };
    for (const Point& o : sources.objectPoints()) {
        const auto ox = static_cast<std::int64_t>(o.x);
        const auto oy = static_cast<std::int64_t>(o.y);
        if (ox < -Reaches::kNear || oy < -Reaches::kNear || ox > w.bndx + Reaches::kNear ||
            oy > w.bndy + Reaches::kNear)
            continue;
        for (int d = -Reaches::kNear; d <= Reaches::kNear; ++d) {
            const int dy = r.near[static_cast<std::size_t>(std::abs(d))];
            if (dy >= 0)
                mark(ox + d, oy - dy, oy + dy, kNearPoint);
        }
        // The square from column i is sx = i - ox (i > ox), ox - (i + 1) (i < ox) or
        // 0 away from the object on its axis; the same for the rows.
        for (std::int64_t i = ox - 1 - Reaches::kLeftOut; i <= ox + Reaches::kLeftOut; ++i) {
            const std::int64_t sx = std::max<std::int64_t>({0, i - ox, ox - (i + 1)});
            const int sy = r.leftOut[static_cast<std::size_t>(sx)];
            if (sy >= 0)
                mark(i, oy - 1 - sy, oy + sy, kLeftOutSquare);
        }
    }
}

// The range of Phi over columns from..to - 1 of the window's points not flagged
// kNearPoint (low = inf, high = -inf when there is none), the first of equal ones
// kept; and when `samples` is given, those points' values on the lattice of every
// fourth column and row (the automatic levels' sample).
void columnsRange(const PotentialGrid& grid, const std::vector<std::uint8_t>& flags, int from, int to, double& low,
                  double& high, std::vector<double>* samples)
{
    const Window& w = grid.window();
    // Held here, not through the references: other pieces write next to them.
    double least = std::numeric_limits<double>::infinity();
    double most = -least;
    if (samples)
        samples->clear();
    for (int i = from; i < to; ++i) {
        const std::uint8_t* f = flags.data() + static_cast<std::size_t>(i) * kSize;
        const double* values = grid.values().data() + static_cast<std::size_t>(i) * kSize;
        for (int j = 0; j <= w.bndy; ++j) {
            const double v = values[j];
            const bool use = (f[j] & kNearPoint) == 0 && std::isfinite(v);
            least = use && v < least ? v : least;
            most = use && v > most ? v : most;
        }
        if (samples && i % 4 == 0) {
            for (int j = 0; j <= w.bndy; j += 4) {
                if ((f[j] & kNearPoint) == 0 && std::isfinite(values[j]))
                    samples->push_back(values[j]);
            }
        }
    }
    low = least;
    high = most;
}

// Columns per piece of the level range's pass: a multiple of 4, so that the
// lattice's columns fall alike in every piece.
constexpr int kRangeColumns = 32;

// The range of Phi over the window's points not flagged kNearPoint: low > high when
// there is none; and when `samples` is given, the automatic levels' sample (see
// columnsRange), in the order of the columns. The columns are shared in pieces among
// the pool's threads, and the pieces' ranges put together as one pass would have
// found them (the first of equal extremes, which may differ in the sign of a zero).
void levelRange(const PotentialGrid& grid, const std::vector<std::uint8_t>& flags, double& low, double& high,
                std::vector<double>* samples, std::vector<std::vector<double>>& pieceSamples)
{
    const Window& w = grid.window();
    const int columns = w.bndx + 1;
    const int pieces = (columns + kRangeColumns - 1) / kRangeColumns;
    std::vector<double> lows(static_cast<std::size_t>(pieces));
    std::vector<double> highs(static_cast<std::size_t>(pieces));
    if (pieceSamples.size() < static_cast<std::size_t>(pieces))
        pieceSamples.resize(static_cast<std::size_t>(pieces));
    pool::forEach(pieces, [&](int k) {
        const auto u = static_cast<std::size_t>(k);
        columnsRange(grid, flags, k * kRangeColumns, std::min((k + 1) * kRangeColumns, columns), lows[u], highs[u],
                     samples ? &pieceSamples[u] : nullptr);
    });
    low = lows[0];
    high = highs[0];
    for (std::size_t k = 1; k < lows.size(); ++k) {
        low = lows[k] < low ? lows[k] : low;
        high = highs[k] > high ? highs[k] : high;
    }
    if (samples) {
        samples->clear();
        for (std::size_t k = 0; k < lows.size(); ++k)
            samples->insert(samples->end(), pieceSamples[k].begin(), pieceSamples[k].end());
    }
    if (!(low <= high)) {
        low = 1;
        high = 0;
    }
}


Point edgeVertex(const PotentialGrid& grid, EdgeId e, double level)
{
    const int index = static_cast<int>(e >> 1);
    const int i = index / kSize;
    const int j = index % kSize;
    const bool vertical = (e & 1u) != 0;
    const double a = grid.at(i, j);
    const double b = vertical ? grid.at(i, j + 1) : grid.at(i + 1, j);
    const double t = (level - a) / (b - a);
    return vertical ? Point{static_cast<double>(i), j + t} : Point{i + t, static_cast<double>(j)};
}

// A piece of a level line inside one square, from one edge to another.
struct Segment {
    Point to;                // the vertex where it leaves the square (its start's is made when a line starts here)
    std::int32_t next = -1;  // the segment that continues it (see kBandShift), -1 for none
    EdgeId from = 0;
};

// The squares are made in bands of kBandColumns columns, each band its own segments
// per level, shared among the pool's threads; a segment is named by its index in its
// band's list of its level, with the band's number above bit kBandShift. The bands
// are fixed by the window alone, so the lines do not depend on the threads.
constexpr int kBandColumns = 16; // a multiple of kBlock
constexpr int kBandShift = 24;
constexpr std::int32_t kLocalMask = (std::int32_t{1} << kBandShift) - 1;
constexpr int kMostBands = 64;
static_assert((field::kLastCell + kBandColumns - 1) / kBandColumns <= kMostBands);
std::int32_t bandTag(int band)
{
    return static_cast<std::int32_t>(band) << kBandShift;
}

// The segments that meet a column's right edges (the vertical edges (i + 1, j)-(i + 1,
// j + 1)), for the next column's squares, whose left edges they are: per row the
// edge's crossings with the levels, from the lower band of its two corners up, each
// the segment that meets it there (-1 where the level is not drawn in that square).
struct EdgeSlots {
    std::vector<std::int32_t> slots;
    std::array<std::int32_t, kSize> first{};  // the row's first slot
    std::array<std::int32_t, kSize> column{}; // the column of the square that wrote the row: any other, none did
    void reset()
    {
        slots.clear();
        column.fill(-2);
    }
    // Opens the row's slots, `count` of them, all -1.
    std::int32_t* open(int row, int ofColumn, std::int32_t count)
    {
        const auto at = static_cast<std::int32_t>(slots.size());
        first[static_cast<std::size_t>(row)] = at;
        column[static_cast<std::size_t>(row)] = ofColumn;
        slots.resize(slots.size() + static_cast<std::size_t>(count), -1);
        return slots.data() + at;
    }
    const std::int32_t* written(int row, int byColumn) const
    {
        return column[static_cast<std::size_t>(row)] == byColumn
                   ? slots.data() + first[static_cast<std::size_t>(row)]
                   : nullptr;
    }
};

// One band's working memory.
struct Band {
    std::vector<std::int32_t> bands;  // its columns' bands, from column firstBand on
    int firstBand = 0;
    std::vector<std::int32_t> stride; // per block of its columns, from block firstBlock on
    int firstBlock = 0;
    std::vector<std::uint8_t> changes;                // per square of a column: its corners' bands differ
    std::vector<std::vector<Segment>> segments;       // per level
    std::array<EdgeSlots, 2> right;                   // the column before's right edges and this one's
    EdgeSlots left;                                   // the first column's left edges (but the first band's)
    std::vector<std::int32_t> top;                    // the square's top edge, as the square above left it
    std::vector<std::int32_t> bottom;                 // its bottom edge, for the square below
    const std::int32_t* bandColumn(int i) const
    {
        return bands.data() + static_cast<std::size_t>(i - firstBand) * kSize;
    }
};

// Per thread of the joins.
struct Joiner {
    std::vector<std::uint8_t> marks;
    std::vector<Point> points;
};

struct Workspace {
    std::vector<std::uint8_t> flags;
    std::vector<double> samples;
    std::vector<std::vector<double>> pieceSamples; // per piece of the level range
    std::vector<double> scratch;
    std::vector<Band> bands;
};

// Two significant digits, as the nearest double to that decimal.
double twoDigits(double v)
{
    if (v == 0 || !std::isfinite(v))
        return v;
    std::array<char, 64> buffer{};
    double rounded = v;
#if defined(__cpp_lib_to_chars)
    const auto [end, ec] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), v, std::chars_format::scientific, 1);
    if (ec == std::errc{})
        std::from_chars(buffer.data(), end, rounded);
#else
    // A standard library without to_chars for doubles (the WebAssembly build's,
    // whose printf and strtod know only the C locale): the same digits from them.
    if (std::snprintf(buffer.data(), buffer.size(), "%.1e", v) > 0)
        rounded = std::strtod(buffer.data(), nullptr);
#endif
    return rounded;
}

// A number of the form m times a power of ten, m one of 1, 2 or 5: the decimal
// m * 10^exponent.
struct Nice {
    double m = 0; // signed
    int exponent = 0;
};

// The nearest double to the decimal k * m * 10^exponent (k * m a whole number below
// 2^53): a whole number times or over an exact power of ten, rounded once.
double decimalValue(double km, int exponent)
{
    constexpr int kExactPowers = 22; // 10^22 is the largest power of ten a double holds exactly
    if (exponent >= 0 && exponent <= kExactPowers)
        return km * std::pow(10.0, exponent);
    if (exponent < 0 && -exponent <= kExactPowers)
        return km / std::pow(10.0, -exponent);
    return twoDigits(km * std::pow(10.0, exponent));
}

// The number of the form 1, 2 or 5 times a power of ten nearest to v (> 0 or < 0)
// by ratio, with v's sign: the geometric means 1.41, 3.16 and 7.07 of neighbours
// part them.
Nice niceNumber(double v)
{
    const double magnitude = std::fabs(v);
    int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
    const double mantissa = magnitude / std::pow(10.0, exponent); // about 1..10
    double m = 1;
    if (mantissa >= std::sqrt(50.0))
        ++exponent;
    else if (mantissa >= std::sqrt(10.0))
        m = 5;
    else if (mantissa >= std::sqrt(2.0))
        m = 2;
    return {std::copysign(m, v), exponent};
}

// Takes out of `levels` (ascending, distinct, holding 0) the level on each side of
// 0 that lies closer to it than kZeroShare of its spacing: the distance to the next
// level beyond it, or, with none beyond, to the nearest level on the other side of 0.
// Drawn, it would run alongside the level 0.
void dropLevelsBesideZero(std::vector<double>& levels)
{
    const auto zero = static_cast<std::ptrdiff_t>(std::find(levels.begin(), levels.end(), 0.0) - levels.begin());
    const auto n = static_cast<std::ptrdiff_t>(levels.size());
    const auto level = [&](std::ptrdiff_t k) { return k >= 0 && k < n ? std::optional<double>(levels[static_cast<std::size_t>(k)]) : std::nullopt; };
    // side -1 below 0, +1 above.
    const auto besideZero = [&](std::ptrdiff_t side) {
        const std::optional<double> near = level(zero + side);
        if (!near)
            return false;
        const std::optional<double> other = level(zero + 2 * side) ? level(zero + 2 * side) : level(zero - side);
        return other && std::fabs(*near) < kZeroShare * std::fabs(*other - *near);
    };
    const bool below = besideZero(-1);
    if (besideZero(1))
        levels.erase(levels.begin() + zero + 1);
    if (below)
        levels.erase(levels.begin() + zero - 1);
}

// Puts the values of the given ranks (ascending, distinct, all in from..to - 1) where
// a sort of values[from..to - 1] would put them: the middle rank first, then each
// side among the values on its side, so that each value is partitioned about
// log2(ranks) times rather than once per rank.
void selectRanks(std::vector<double>& values, std::size_t from, std::size_t to, const std::size_t* ranks,
                 std::size_t count)
{
    if (count == 0)
        return;
    const std::size_t middle = count / 2;
    const std::size_t rank = ranks[middle];
    const auto begin = values.begin();
    std::nth_element(begin + static_cast<std::ptrdiff_t>(from), begin + static_cast<std::ptrdiff_t>(rank),
                     begin + static_cast<std::ptrdiff_t>(to));
    selectRanks(values, from, rank, ranks, middle);
    selectRanks(values, rank + 1, to, ranks + middle + 1, count - middle - 1);
}

// The values of the given ranks (ascending, distinct, each below values.size()) in
// `selected`, by a counting sort of the values into buckets of equal width (bucket
// order is value order: the index is a rounded, monotonic function of the value)
// and a selection within the bucket of each rank, which spares the selections over
// all the values their mispredicted comparisons. False, with nothing selected, when
// some value is zero or all are equal: the selection over all the values must then
// decide, as among equal values only a zero's sign tells them apart.
bool selectByBuckets(const std::vector<double>& values, const std::size_t* ranks, std::size_t count,
                     std::vector<double>& sorted, double* selected)
{
    constexpr int kBuckets = 1024;
    double least = values[0];
    double most = values[0];
    bool zero = false;
    for (const double v : values) {
        least = std::min(least, v);
        most = std::max(most, v);
        zero = zero || v == 0;
    }
    if (zero || !(least < most))
        return false;
    const double scale = kBuckets / (most - least);
    if (!std::isfinite(scale))
        return false;
    const auto bucketOf = [&](double v) {
        return std::min(static_cast<int>((v - least) * scale), kBuckets - 1);
    };
    std::array<std::uint32_t, kBuckets + 1> starts{};
    for (const double v : values)
        ++starts[static_cast<std::size_t>(bucketOf(v)) + 1];
    for (std::size_t b = 1; b <= kBuckets; ++b)
        starts[b] += starts[b - 1];
    std::array<std::uint32_t, kBuckets> fill{};
    std::copy(starts.begin(), starts.end() - 1, fill.begin());
    sorted.resize(values.size());
    for (const double v : values)
        sorted[fill[static_cast<std::size_t>(bucketOf(v))]++] = v;
    std::size_t bucket = 0;
    for (std::size_t t = 0; t < count; ++t) {
        while (starts[bucket + 1] <= ranks[t])
            ++bucket;
        const auto begin = sorted.begin();
        std::nth_element(begin + starts[bucket], begin + static_cast<std::ptrdiff_t>(ranks[t]),
                         begin + starts[bucket + 1]);
        selected[t] = sorted[ranks[t]];
    }
    return true;
}

// The automatic levels (see traceEquipotentials), from the values of the cells of a
// lattice of every fourth column and row that set the range.
std::vector<double> spreadLevels(std::vector<double>& values, std::vector<double>& scratch,
                                 double low, double high)
{
    std::vector<double> levels;
    if (values.empty())
        return levels;
    std::array<std::size_t, kAutomaticLevels> ranks{};
    for (std::size_t t = 0; t < ranks.size(); ++t) {
        // Rounded the same way from either end, so that a symmetric spread of Phi
        // gives levels symmetric about 0.
        ranks[t] = static_cast<std::size_t>(std::lround((static_cast<double>(t) + 0.5) / kAutomaticLevels *
                                                         static_cast<double>(values.size() - 1)));
    }
    const auto distinct = static_cast<std::size_t>(std::unique(ranks.begin(), ranks.end()) - ranks.begin());
    std::array<double, kAutomaticLevels> selected{};
    if (!selectByBuckets(values, ranks.data(), distinct, scratch, selected.data())) {
        // The middle rank splits the rest into two sides apart, selected side by side.
        const std::size_t middle = distinct / 2;
        const std::size_t rank = ranks[middle];
        std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(rank), values.end());
        pool::both([&] { selectRanks(values, 0, rank, ranks.data(), middle); },
                   [&] { selectRanks(values, rank + 1, values.size(), ranks.data() + middle + 1, distinct - middle - 1); });
        for (std::size_t t = 0; t < distinct; ++t)
            selected[t] = values[ranks[t]];
    }
    const bool crossesZero = low < 0 && high > 0;
    // Each value taken to its level by `level`; then 0, in order, in the range.
    const auto levelsBy = [&](auto level) {
        std::vector<double> out;
        for (std::size_t t = 0; t < distinct; ++t)
            out.push_back(selected[t] == 0 || !std::isfinite(selected[t]) ? selected[t] : level(selected[t]) + 0.0);
        if (crossesZero)
            out.push_back(0);
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        std::erase_if(out, [&](double v) { return !(v >= low && v <= high); });
        if (crossesZero)
            dropLevelsBesideZero(out);
        return out;
    };
    levels = levelsBy([](double v) {
        const Nice nice = niceNumber(v);
        return decimalValue(nice.m, nice.exponent);
    });
    // Phi spread over too little of the ladder (far from every object, or a small
    // window): the multiples of a step of that form instead.
    if (levels.size() < static_cast<std::size_t>(kFewestLadderLevels)) {
        const Nice step = niceNumber((high - low) / kAutomaticLevels);
        const double size = decimalValue(step.m, step.exponent);
        levels = levelsBy([&](double v) { return decimalValue(std::round(v / size) * step.m, step.exponent); });
    }
    return levels;
}

// What the squares of the window are made from.
struct Levels {
    const Sources& sources;
    const PotentialGrid& grid;
    const std::vector<std::uint8_t>& flags;
    bool stepped = false; // levels k * step, kFirst <= k <= kLast; otherwise the chosen ones
    double step = 0;
    std::int64_t kFirst = 0;
    std::int32_t count = 0; // levels
    const std::vector<double>& chosen;
    int blocksY = 0;

    double value(std::int32_t index) const
    {
        return stepped ? static_cast<double>(kFirst + index) * step : chosen[static_cast<std::size_t>(index)];
    }
    // Whether level kFirst + index is drawn where the stride is s.
    bool drawn(std::int32_t index, std::int32_t s) const
    {
        const std::int64_t k = kFirst + index;
        return ((k % s) + s) % s == 0;
    }
};

// Per block of kBlock x kBlock squares, the stride of the levels drawn in it.
constexpr int kBlock = 4;

// A point's band: how many of the levels lie at or below its Phi, so that the
// point is above level index b - 1 exactly when its band is b or more; -1 where Phi
// is not finite.
void bandColumn(const Levels& l, int i, std::int32_t* column)
{
    const Window& w = l.grid.window();
    const double* values = l.grid.values().data() + static_cast<std::size_t>(i) * kSize;
    if (l.stepped) {
        detail::levelBands(values, w.bndy + 1, l.step, static_cast<double>(l.kFirst - 1), l.count, column);
        return;
    }
    // Phi is smooth: each band is found from the last by a step or two, and most
    // points lie in the band of the point before, between the same two levels, held
    // at hand (the chosen levels are finite and ascending).
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const double* chosen = l.chosen.data();
    std::int32_t band = 0;
    double lower = -kInfinity;                       // the level below the band, chosen[band - 1]
    double upper = l.count > 0 ? chosen[0] : kInfinity; // the level above it, chosen[band]
    for (int j = 0; j <= w.bndy; ++j) {
        const double v = values[j];
        if (v >= lower && v < upper) {
            column[j] = band;
            continue;
        }
        if (std::isnan(v)) {
            column[j] = -1;
            continue;
        }
        while (band < l.count && chosen[band] <= v)
            ++band;
        while (band > 0 && chosen[band - 1] > v)
            --band;
        lower = band > 0 ? chosen[band - 1] : -kInfinity;
        upper = band < l.count ? chosen[band] : kInfinity;
        column[j] = band;
    }
}

// The squares of columns from..to - 1 (their corners' columns from..to): their
// bands, with a step the blocks' strides, and their segments by level, each linked
// to those of the squares before it in this half that continue it or that it
// continues. `band`: the band's number (its ids carry it; but for the first band,
// its first column's left edges are left for the join of the bands).
void squareColumns(const Levels& l, int from, int to, int band, Band& h)
{
    const Window& w = l.grid.window();
    for (std::vector<Segment>& s : h.segments)
        s.clear();
    h.right[0].reset();
    h.right[1].reset();
    h.left.reset();
    // Every level's list, even for an empty band: the joins read every band's.
    if (h.segments.size() < static_cast<std::size_t>(l.count))
        h.segments.resize(static_cast<std::size_t>(l.count));
    if (from >= to)
        return;
    // With a step, a block's stride takes its corners' bands: the band columns of the
    // blocks met.
    h.firstBlock = from / kBlock;
    const int lastBlock = (to - 1) / kBlock;
    h.firstBand = l.stepped ? kBlock * h.firstBlock : from;
    const int lastBand = l.stepped ? std::min(kBlock * (lastBlock + 1), static_cast<int>(w.bndx)) : to;
    h.bands.resize(static_cast<std::size_t>(lastBand - h.firstBand + 1) * kSize);
    for (int i = h.firstBand; i <= lastBand; ++i)
        bandColumn(l, i, h.bands.data() + static_cast<std::size_t>(i - h.firstBand) * kSize);
    if (l.stepped) {
        h.stride.assign(static_cast<std::size_t>(lastBlock - h.firstBlock + 1) * static_cast<std::size_t>(l.blocksY), 1);
        for (int bx = h.firstBlock; bx <= lastBlock; ++bx) {
            for (int by = 0; by < l.blocksY; ++by) {
                std::int32_t lo = std::numeric_limits<std::int32_t>::max();
                std::int32_t hi = -1;
                for (int i = kBlock * bx; i <= std::min(kBlock * (bx + 1), static_cast<int>(w.bndx)); ++i) {
                    const std::int32_t* b = h.bandColumn(i);
                    for (int j = kBlock * by; j <= std::min(kBlock * (by + 1), static_cast<int>(w.bndy)); ++j) {
                        if (b[j] >= 0) {
                            lo = std::min(lo, b[j]);
                            hi = std::max(hi, b[j]);
                        }
                    }
                }
                std::int32_t s = 1;
                while (hi >= lo && (hi - lo + s - 1) / s > kBlockLevels)
                    s *= 2;
                h.stride[static_cast<std::size_t>(bx - h.firstBlock) * static_cast<std::size_t>(l.blocksY) +
                         static_cast<std::size_t>(by)] = s;
            }
        }
    }
    const std::int32_t tag = bandTag(band);
    const int rows = w.bndy; // squares per column
    h.changes.resize(static_cast<std::size_t>(rows) + 8);

    for (int i = from; i < to; ++i) {
        const std::int32_t* left = h.bandColumn(i);
        const std::int32_t* right = h.bandColumn(i + 1);
        const std::uint8_t* f = l.flags.data() + static_cast<std::size_t>(i) * kSize;
        const double* g0 = l.grid.values().data() + static_cast<std::size_t>(i) * kSize;
        const double* g1 = g0 + kSize;
        EdgeSlots& before = h.right[static_cast<std::size_t>(i & 1) ^ 1u];
        EdgeSlots& after = h.right[static_cast<std::size_t>(i & 1)];
        after.slots.clear();
        // A band's first column meets the band before's last on its left.
        const bool leftForJoin = band > 0 && i == from;
        // Most squares lie between two levels: their four bands are equal.
        std::uint8_t* changes = h.changes.data();
        for (int j = 0; j < rows; ++j)
            changes[j] = ((left[j] ^ left[j + 1]) | (left[j] ^ right[j]) | (right[j] ^ right[j + 1])) != 0;
        std::fill(changes + rows, changes + rows + 8, std::uint8_t{1});
        int topRow = -2; // the row whose bottom edge h.top holds
        for (int j = 0; j < rows; ++j) {
            if (changes[j] == 0) {
                // Eight at a time while they are all equal.
                std::uint64_t eight = 0;
                std::memcpy(&eight, changes + j, sizeof eight);
                while (eight == 0) {
                    j += 8;
                    std::memcpy(&eight, changes + j, sizeof eight);
                }
                while (changes[j] == 0)
                    ++j;
                if (j >= rows)
                    break;
            }
            if ((f[j] & kLeftOutSquare) != 0)
                continue;
            const auto uj = static_cast<std::size_t>(j);
            const std::array<std::int32_t, 4> b{left[uj], right[uj], right[uj + 1], left[uj + 1]};
            const std::int32_t lo = std::min(std::min(b[0], b[1]), std::min(b[2], b[3]));
            const std::int32_t hi = std::max(std::max(b[0], b[1]), std::max(b[2], b[3]));
            if (lo < 0)
                continue;
            const std::int32_t s =
                l.stepped ? h.stride[static_cast<std::size_t>(i / kBlock - h.firstBlock) *
                                         static_cast<std::size_t>(l.blocksY) +
                                     static_cast<std::size_t>(j / kBlock)]
                          : 1;
            const std::array<double, 4> c{g0[uj], g1[uj], g1[uj + 1], g0[uj + 1]};
            // Each edge's crossings: the levels from the lower band of its ends up.
            const std::int32_t topLow = std::min(b[0], b[1]);
            const std::int32_t rightLow = std::min(b[1], b[2]);
            const std::int32_t bottomLow = std::min(b[3], b[2]);
            const std::int32_t leftLow = std::min(b[0], b[3]);
            const std::int32_t* topSlots = topRow == j - 1 ? h.top.data() : nullptr;
            const std::int32_t* leftSlots = i > from ? before.written(j, i - 1) : nullptr;
            std::int32_t* leftOwn =
                leftForJoin && b[0] != b[3] ? h.left.open(j, i, std::abs(b[0] - b[3])) : nullptr;
            std::int32_t* rightSlots = b[1] != b[2] ? after.open(j, i, std::abs(b[1] - b[2])) : nullptr;
            h.bottom.assign(static_cast<std::size_t>(std::abs(b[3] - b[2])), -1);
            double centre = 0;
            bool centreKnown = false;
            for (std::int32_t index = lo; index < hi; ++index) {
                if (s > 1 && !l.drawn(index, s))
                    continue;
                const double value = l.value(index);
                const unsigned mask = (b[0] > index ? 1u : 0u) | (b[1] > index ? 2u : 0u) |
                                      (b[2] > index ? 4u : 0u) | (b[3] > index ? 8u : 0u);
                const SquareCase& sc = kSquareCases[mask];
                std::size_t above = 0;
                if (sc.saddle) {
                    if (!centreKnown) {
                        centre = l.sources.potential({i + 0.5, j + 0.5});
                        centreKnown = true;
                    }
                    above = centre >= value ? 1 : 0;
                }
                std::vector<Segment>& list = h.segments[static_cast<std::size_t>(index)];
                for (std::size_t n = 0; n < sc.count; ++n) {
                    const auto id = static_cast<std::int32_t>(list.size());
                    Segment seg;
                    const std::uint8_t out = sc.to[above][n];
                    switch (out) {
                    case kTop:
                        seg.to = {i + (value - c[0]) / (c[1] - c[0]), static_cast<double>(j)};
                        break;
                    case kRight:
                        seg.to = {static_cast<double>(i + 1), j + (value - c[1]) / (c[2] - c[1])};
                        break;
                    case kBottom:
                        seg.to = {i + (value - c[3]) / (c[2] - c[3]), static_cast<double>(j + 1)};
                        break;
                    default:
                        seg.to = {static_cast<double>(i), j + (value - c[0]) / (c[3] - c[0])};
                        break;
                    }
                    const std::uint8_t in = sc.from[above][n];
                    switch (in) {
                    case kTop:
                        seg.from = horizontalEdge(i, j);
                        break;
                    case kRight:
                        seg.from = verticalEdge(i + 1, j);
                        break;
                    case kBottom:
                        seg.from = horizontalEdge(i, j + 1);
                        break;
                    default:
                        seg.from = verticalEdge(i, j);
                        break;
                    }
                    list.push_back(seg);
                    // Its two edges: one shared with a square before it (the top or the
                    // left), whose segment there it continues or is continued by; one
                    // with a square after it, which will find it there.
                    for (const std::uint8_t e : {in, out}) {
                        const bool starts = e == in;
                        const std::int32_t* met = nullptr;
                        switch (e) {
                        case kTop:
                            met = topSlots ? topSlots + (index - topLow) : nullptr;
                            break;
                        case kLeft:
                            if (leftOwn)
                                leftOwn[index - leftLow] = id;
                            met = leftSlots ? leftSlots + (index - leftLow) : nullptr;
                            break;
                        case kRight:
                            rightSlots[index - rightLow] = id;
                            break;
                        default:
                            h.bottom[static_cast<std::size_t>(index - bottomLow)] = id;
                            break;
                        }
                        if (met && *met >= 0) {
                            if (starts)
                                list[static_cast<std::size_t>(*met)].next = tag | id;
                            else
                                list.back().next = tag | *met;
                        }
                    }
                }
            }
            std::swap(h.top, h.bottom);
            topRow = j;
        }
    }
}

// Links the segments of band b - 1's last column to those of band b's first
// column (column `from`) that meet them on the edges between.
void joinBands(const Levels& l, int from, int b, std::vector<Band>& bands)
{
    const Window& w = l.grid.window();
    Band& before = bands[static_cast<std::size_t>(b - 1)];
    Band& after = bands[static_cast<std::size_t>(b)];
    const EdgeSlots& first = before.right[static_cast<std::size_t>((from - 1) & 1)];
    const EdgeSlots& second = after.left;
    const std::int32_t* columnBands = after.bandColumn(from);
    for (int j = 0; j < w.bndy; ++j) {
        const std::int32_t* x0 = first.written(j, from - 1);
        const std::int32_t* y0 = second.written(j, from);
        if (!x0 || !y0)
            continue;
        const std::int32_t low = std::min(columnBands[j], columnBands[j + 1]);
        const std::int32_t high = std::max(columnBands[j], columnBands[j + 1]);
        // Walked downward by the band before's square: rising (where its segment
        // starts) when the lower corner's band is the higher.
        const bool firstStarts = columnBands[j + 1] > columnBands[j];
        for (std::int32_t index = low; index < high; ++index) {
            const std::int32_t x = x0[index - low];
            const std::int32_t y = y0[index - low];
            if (x < 0 || y < 0)
                continue;
            if (firstStarts)
                after.segments[static_cast<std::size_t>(index)][static_cast<std::size_t>(y)].next = bandTag(b - 1) | x;
            else
                before.segments[static_cast<std::size_t>(index)][static_cast<std::size_t>(x)].next = bandTag(b) | y;
        }
    }
}

// One level's segments joined into polylines: open chains first (from a segment no
// other continues), then the closed loops, each from its first segment in the
// order the squares made them; with each line's length.
void joinLevel(const PotentialGrid& grid, const std::vector<Band>& bands, std::size_t levelIndex, double level,
               Joiner& joiner, std::vector<Equipotential>& out, std::vector<double>& lengths)
{
    std::array<std::int32_t, kMostBands + 1> offsets{};
    for (std::size_t b = 0; b < bands.size(); ++b)
        offsets[b + 1] = offsets[b] + static_cast<std::int32_t>(bands[b].segments[levelIndex].size());
    const auto n = static_cast<std::size_t>(offsets[bands.size()]);
    if (n == 0)
        return;
    // Segments named as their bands name them; in the order of the bands, the order
    // of one pass over the columns.
    const auto at = [&](std::int32_t id) -> const Segment& {
        return bands[static_cast<std::size_t>(id >> kBandShift)].segments[levelIndex][static_cast<std::size_t>(id & kLocalMask)];
    };
    const auto indexOf = [&](std::int32_t id) {
        return static_cast<std::size_t>(offsets[static_cast<std::size_t>(id >> kBandShift)] + (id & kLocalMask));
    };
    const auto forEachSegment = [&](auto visit) {
        for (std::size_t b = 0; b < bands.size(); ++b) {
            const auto count = static_cast<std::int32_t>(bands[b].segments[levelIndex].size());
            for (std::int32_t k = 0; k < count; ++k)
                visit(bandTag(static_cast<int>(b)) | k);
        }
    };
    constexpr std::uint8_t kContinues = 1; // some segment ends where it starts
    constexpr std::uint8_t kUsed = 2;
    std::vector<std::uint8_t>& marks = joiner.marks;
    marks.assign(n, 0);
    forEachSegment([&](std::int32_t id) {
        if (const std::int32_t after = at(id).next; after >= 0)
            marks[indexOf(after)] |= kContinues;
    });
    std::vector<Point>& points = joiner.points;
    // The line's length, summed as polylineLength sums it.
    double total = 0;
    const auto append = [&](Point p) {
        if (!(points.back() == p)) {
            total += length(p - points.back());
            points.push_back(p);
        }
    };
    const auto follow = [&](std::int32_t start) {
        points.clear();
        points.push_back(edgeVertex(grid, at(start).from, level));
        total = 0;
        for (std::int32_t id = start; id >= 0 && (marks[indexOf(id)] & kUsed) == 0; id = at(id).next) {
            marks[indexOf(id)] |= kUsed;
            append(at(id).to);
        }
        if (points.size() >= 2) {
            out.push_back({level, std::vector<Point>(points.begin(), points.end())});
            lengths.push_back(total);
        }
    };
    forEachSegment([&](std::int32_t id) {
        if ((marks[indexOf(id)] & kContinues) == 0)
            follow(id);
    });
    forEachSegment([&](std::int32_t id) {
        if ((marks[indexOf(id)] & kUsed) == 0)
            follow(id);
    });
}

// One label per level, on its longest polyline (see traceEquipotentials); the lines'
// lengths are given.
std::vector<LevelLabel> placeLabels(const std::vector<Equipotential>& lines, const std::vector<double>& lengthOf,
                                    LabelRoom& room)
{
    std::vector<std::size_t> longest; // per level, in order of the lines
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (longest.empty() || lines[longest.back()].level != lines[k].level)
            longest.push_back(k);
        else if (lengthOf[k] > lengthOf[longest.back()])
            longest.back() = k;
    }
    std::stable_sort(longest.begin(), longest.end(),
                     [&](std::size_t a, std::size_t b) { return lengthOf[a] > lengthOf[b]; });
    std::vector<LevelLabel> labels;
    for (const std::size_t k : longest) {
        const std::vector<Point>& points = lines[k].points;
        if (points.size() < 2)
            continue;
        const std::string text = levelText(lines[k].level);
        // Vertices from the middle one outward, both ways, at most 64 each way.
        const std::size_t middle = points.size() / 2;
        const std::size_t by = std::max<std::size_t>(1, points.size() / 128);
        for (std::size_t d = 0; d <= middle + 1; d += by) {
            std::size_t candidate = points.size();
            if (middle + d < points.size() && room.at(points[middle + d], text))
                candidate = middle + d;
            else if (d <= middle && room.at(points[middle - d], text))
                candidate = middle - d;
            if (candidate < points.size()) {
                room.take(points[candidate], text);
                labels.push_back({lines[k].level, points[candidate], text});
                break;
            }
        }
    }
    return labels;
}

} // namespace

double automaticStep(double width)
{
    const Nice step = niceNumber(width / kAutomaticLevels);
    return decimalValue(step.m, step.exponent);
}

platform::Status traceEquipotentials(const Sources& sources, const PotentialGrid& grid,
                                     const EquipotentialSettings& settings, Equipotentials& out)
{
    if (settings.step && !(std::isfinite(*settings.step) && *settings.step > 0))
        return platform::Status::failure("The equipotential step must be a positive number");

    Equipotentials result;
    const Window& w = grid.window();
    // Working memory kept between calls (on whichever thread): fresh megabytes per
    // call cost more in page faults than the work they hold.
    const pool::Borrowed<Workspace> workspace;
    std::vector<std::uint8_t>& flags = workspace->flags;
    objectFlags(sources, w, flags);
    levelRange(grid, flags, result.low, result.high, settings.step ? nullptr : &workspace->samples,
               workspace->pieceSamples);
    if (!(result.low < result.high)) {
        out = std::move(result);
        return platform::Status::success();
    }
    // The levels: k * step for k = kFirst .. kLast, or the list chosen.
    double step = 0;
    std::int64_t kFirst = 0;
    std::int64_t kLast = -1;
    std::vector<double> chosen;
    if (settings.step) {
        step = *settings.step;
        const double firstQuotient = std::ceil(result.low / step);
        const double lastQuotient = std::floor(result.high / step);
        if (lastQuotient - firstQuotient + 1 > static_cast<double>(kMaxEquipotentialLevels)) {
            return platform::Status::failure("The equipotential step " + formatStep(step) + " gives " +
                                             formatStep(lastQuotient - firstQuotient + 1) + " levels; at most " +
                                             std::to_string(kMaxEquipotentialLevels) + " can be drawn; steps of " +
                                             formatStep(smallestStep(result.high - result.low)) + " and more work here");
        }
        kFirst = static_cast<std::int64_t>(firstQuotient);
        kLast = static_cast<std::int64_t>(lastQuotient);
        // The quotients are rounded; hold the levels to the range exactly.
        while (static_cast<double>(kFirst) * step < result.low)
            ++kFirst;
        while (static_cast<double>(kFirst - 1) * step >= result.low)
            --kFirst;
        while (static_cast<double>(kLast) * step > result.high)
            --kLast;
        while (static_cast<double>(kLast + 1) * step <= result.high)
            ++kLast;
        result.step = step;
    } else {
        chosen = spreadLevels(workspace->samples, workspace->scratch, result.low, result.high);
        result.levels = chosen;
        kFirst = 0;
        kLast = static_cast<std::int64_t>(chosen.size()) - 1;
    }
    if (kFirst > kLast) {
        out = std::move(result);
        return platform::Status::success();
    }

    const Levels levels{.sources = sources,
                        .grid = grid,
                        .flags = flags,
                        .stepped = settings.step.has_value(),
                        .step = step,
                        .kFirst = kFirst,
                        .count = static_cast<std::int32_t>(kLast - kFirst + 1), // <= kMaxEquipotentialLevels
                        .chosen = chosen,
                        .blocksY = (w.bndy + kBlock - 1) / kBlock};
    // Columns of squares are independent but for the edges between them: bands of
    // them are shared among the pool's threads, and the segments that meet across
    // the bands' edges are linked after.
    const int bandCount = std::max(1, (w.bndx + kBandColumns - 1) / kBandColumns);
    std::vector<Band>& bands = workspace->bands;
    if (bands.size() != static_cast<std::size_t>(bandCount))
        bands.resize(static_cast<std::size_t>(bandCount));
    pool::forEach(bandCount, [&](int b) {
        squareColumns(levels, b * kBandColumns, std::min((b + 1) * kBandColumns, static_cast<int>(w.bndx)), b,
                      bands[static_cast<std::size_t>(b)]);
    });
    for (int b = 1; b < bandCount; ++b)
        joinBands(levels, b * kBandColumns, b, bands);

    // Levels are joined independently, shared among the pool's threads; the lines are
    // put together in level order.
    const auto levelCount = static_cast<std::size_t>(levels.count);
    std::vector<std::vector<Equipotential>> joined(levelCount);
    std::vector<std::vector<double>> lengths(levelCount);
    pool::forEachWith<Joiner>(static_cast<int>(levelCount), [&](int k, Joiner& joiner) {
        const auto u = static_cast<std::size_t>(k);
        joinLevel(grid, bands, u, levels.value(k), joiner, joined[u], lengths[u]);
    });
    std::vector<double> lengthOf;
    for (std::size_t k = 0; k < levelCount; ++k) {
        result.lines.insert(result.lines.end(), std::make_move_iterator(joined[k].begin()),
                            std::make_move_iterator(joined[k].end()));
        lengthOf.insert(lengthOf.end(), lengths[k].begin(), lengths[k].end());
    }
    LabelRoom room(sources, w, settings.keepClear);
    for (const LevelLabel& placed : settings.labelled)
        room.take(placed.at, placed.text);
    result.labels = placeLabels(result.lines, lengthOf, room);
    out = std::move(result);
    return platform::Status::success();
}

std::string levelText(double level)
{
    std::array<char, 64> buffer{};
#if defined(__cpp_lib_to_chars)
    const auto [end, ec] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), level, std::chars_format::general, 6);
    std::string text = ec == std::errc{} ? std::string(buffer.data(), end) : std::string();
#else
    const int length = std::snprintf(buffer.data(), buffer.size(), "%.6g", level);
    std::string text = length > 0 ? std::string(buffer.data(), static_cast<std::size_t>(length)) : std::string();
#endif
    return text == "-0" ? "0" : text;
}

} // namespace zorvane::fieldlines
