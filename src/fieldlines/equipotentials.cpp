#include "fieldlines/equipotentials.h"

#include "fieldlines/gridkernel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <limits>
#include <string>

namespace zorvane::fieldlines {

namespace {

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

// A piece of a level line inside one square, from one edge to another, with the
// higher potential on its left as the picture shows it (rows growing downward).
struct Segment {
    EdgeId from;
    EdgeId to;
};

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

// Into `flags` (kSize * kSize entries).
void objectFlags(const Sources& sources, const Window& w, std::vector<std::uint8_t>& flags)
{
    flags.assign(static_cast<std::size_t>(kSize) * kSize, 0);
    const auto reach = static_cast<std::int64_t>(kLevelRangeDistance) + 1;
    for (const Point& o : sources.objectPoints()) {
        const auto ox = static_cast<std::int64_t>(o.x);
        const auto oy = static_cast<std::int64_t>(o.y);
        const std::int64_t iLast = std::min<std::int64_t>(w.bndx, ox + reach);
        const std::int64_t jLast = std::min<std::int64_t>(w.bndy, oy + reach);
        for (std::int64_t i = std::max<std::int64_t>(0, ox - reach); i <= iLast; ++i) {
            // Distance on this axis from the object to the square [i, i + 1].
            const std::int64_t sx = std::max<std::int64_t>({0, i - ox, ox - (i + 1)});
            for (std::int64_t j = std::max<std::int64_t>(0, oy - reach); j <= jLast; ++j) {
                const std::int64_t sy = std::max<std::int64_t>({0, j - oy, oy - (j + 1)});
                std::uint8_t& f = flags[static_cast<std::size_t>(i * kSize + j)];
                if (static_cast<double>((i - ox) * (i - ox) + (j - oy) * (j - oy)) <
                    kLevelRangeDistance * kLevelRangeDistance)
                    f |= kNearPoint;
                if (static_cast<double>(sx * sx + sy * sy) <= kLeftOutDistance * kLeftOutDistance)
                    f |= kLeftOutSquare;
            }
        }
    }
}

// The range of Phi over the window's points not flagged kNearPoint: low > high when
// there is none.
void levelRange(const PotentialGrid& grid, const std::vector<std::uint8_t>& flags, double& low, double& high)
{
    const Window& w = grid.window();
    low = std::numeric_limits<double>::infinity();
    high = -low;
    for (int i = 0; i <= w.bndx; ++i) {
        const std::uint8_t* f = flags.data() + static_cast<std::size_t>(i) * kSize;
        for (int j = 0; j <= w.bndy; ++j) {
            const double v = grid.at(i, j);
            const bool use = (f[j] & kNearPoint) == 0 && std::isfinite(v);
            low = use && v < low ? v : low;
            high = use && v > high ? v : high;
        }
    }
    if (!(low <= high)) {
        low = 1;
        high = 0;
    }
}

// The segments one square adds for level k, from its corners' bands (a corner is
// above the level when its band is k or more). Corners are walked v0 (i, j), v1
// (i + 1, j), v2 (i + 1, j + 1), v3 (i, j + 1) and back; a segment runs from an
// edge where the walk goes from below to above to one where it goes from above to
// below, so that the square on the other side of an edge continues it.
template <typename CentreAbove>
void squareSegments(int i, int j, const std::array<std::int32_t, 4>& band, std::int32_t k, CentreAbove centreAbove,
                    std::vector<Segment>& out)
{
    const std::array<EdgeId, 4> walk{horizontalEdge(i, j), verticalEdge(i + 1, j), horizontalEdge(i, j + 1),
                                      verticalEdge(i, j)};
    std::array<EdgeId, 4> edge{};
    std::array<bool, 4> rising{};
    int n = 0;
    for (int w = 0; w < 4; ++w) {
        const bool a = band[static_cast<std::size_t>(w)] >= k;
        const bool b = band[static_cast<std::size_t>((w + 1) % 4)] >= k;
        if (a != b) {
            edge[static_cast<std::size_t>(n)] = walk[static_cast<std::size_t>(w)];
            rising[static_cast<std::size_t>(n)] = b;
            ++n;
        }
    }
    if (n == 2) {
        const int x = rising[0] ? 0 : 1;
        out.push_back({edge[static_cast<std::size_t>(x)], edge[static_cast<std::size_t>(1 - x)]});
    } else if (n == 4) {
        // The crossings alternate; from a rising one, the walk to the next falling one
        // runs above. With the centre below, each such above stretch is cut off on its
        // own; with the centre above, the below stretches are.
        const int shift = centreAbove() ? 3 : 1;
        for (int c = 0; c < 4; ++c) {
            if (rising[static_cast<std::size_t>(c)])
                out.push_back({edge[static_cast<std::size_t>(c)], edge[static_cast<std::size_t>((c + shift) % 4)]});
        }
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

void appendPoint(std::vector<Point>& points, Point p)
{
    if (points.empty() || !(points.back() == p))
        points.push_back(p);
}

// Joins one level's segments: open chains first (from an edge no segment ends on),
// then the closed loops. `startsAt` maps every edge to the segment that starts on
// it, -1 for none; it is left as it was found.
void joinSegments(const PotentialGrid& grid, const std::vector<Segment>& segments, double level,
                  std::vector<std::int32_t>& startsAt, std::vector<Equipotential>& out)
{
    for (std::size_t k = 0; k < segments.size(); ++k)
        startsAt[segments[k].from] = static_cast<std::int32_t>(k);
    std::vector<std::uint8_t> continues(segments.size(), 0); // some segment ends where it starts
    for (const Segment& s : segments) {
        if (const std::int32_t next = startsAt[s.to]; next >= 0)
            continues[static_cast<std::size_t>(next)] = 1;
    }
    std::vector<std::uint8_t> used(segments.size(), 0);
    const auto follow = [&](std::size_t start) {
        Equipotential line{level, {}};
        appendPoint(line.points, edgeVertex(grid, segments[start].from, level));
        for (std::int32_t k = static_cast<std::int32_t>(start); k >= 0 && used[static_cast<std::size_t>(k)] == 0;
             k = startsAt[segments[static_cast<std::size_t>(k)].to]) {
            used[static_cast<std::size_t>(k)] = 1;
            appendPoint(line.points, edgeVertex(grid, segments[static_cast<std::size_t>(k)].to, level));
        }
        if (line.points.size() >= 2)
            out.push_back(std::move(line));
    };
    for (std::size_t k = 0; k < segments.size(); ++k) {
        if (continues[k] == 0)
            follow(k);
    }
    for (std::size_t k = 0; k < segments.size(); ++k) {
        if (used[k] == 0)
            follow(k);
    }
    for (const Segment& s : segments)
        startsAt[s.from] = -1;
}

} // namespace

double automaticStep(double width)
{
    const double raw = width / 20;
    const double decade = std::pow(10.0, std::floor(std::log10(raw)));
    const double mantissa = raw / decade; // about 1..10
    double m = 10;
    if (mantissa < std::sqrt(2.0))
        m = 1;
    else if (mantissa < std::sqrt(10.0))
        m = 2;
    else if (mantissa < std::sqrt(50.0))
        m = 5;
    return m * decade;
}

platform::Status traceEquipotentials(const Sources& sources, const PotentialGrid& grid,
                                     const EquipotentialSettings& settings, Equipotentials& out)
{
    if (settings.step && !(std::isfinite(*settings.step) && *settings.step > 0))
        return platform::Status::failure("The equipotential step must be a positive number");

    Equipotentials result;
    const Window& w = grid.window();
    // Working memory kept by each thread between calls: fresh megabytes per call cost
    // more in page faults than the work they hold.
    thread_local std::vector<std::uint8_t> flags;
    thread_local std::vector<std::int32_t> startsAt;
    objectFlags(sources, w, flags);
    levelRange(grid, flags, result.low, result.high);
    if (!(result.low < result.high)) {
        out = std::move(result);
        return platform::Status::success();
    }
    const double step = settings.step ? *settings.step : automaticStep(result.high - result.low);
    const double firstQuotient = std::ceil(result.low / step);
    const double lastQuotient = std::floor(result.high / step);
    if (lastQuotient - firstQuotient + 1 > static_cast<double>(kMaxEquipotentialLevels)) {
        return platform::Status::failure("The equipotential step " + formatStep(step) + " gives " +
                                         formatStep(lastQuotient - firstQuotient + 1) + " levels; at most " +
                                         std::to_string(kMaxEquipotentialLevels) + " can be drawn; steps of " +
                                         formatStep(smallestStep(result.high - result.low)) + " and more work here");
    }
    auto kFirst = static_cast<std::int64_t>(firstQuotient);
    auto kLast = static_cast<std::int64_t>(lastQuotient);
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
    if (kFirst > kLast) {
        out = std::move(result);
        return platform::Status::success();
    }

    const auto level = [step](std::int64_t k) { return static_cast<double>(k) * step; };
    // A point's band: how many of the levels kFirst..kLast lie at or below its Phi, so
    // that the point is above level kFirst + b - 1 exactly when its band is b or
    // more; -1 where Phi is not finite. Two columns at a time, vectorised.
    const auto levels = static_cast<std::int32_t>(kLast - kFirst + 1); // <= kMaxEquipotentialLevels
    const double below = static_cast<double>(kFirst - 1);
    std::array<std::vector<std::int32_t>, 2> bandColumns;
    const auto bandsOf = [&](int i, std::vector<std::int32_t>& bands) {
        bands.resize(static_cast<std::size_t>(w.bndy) + 1);
        detail::levelBands(grid.values().data() + static_cast<std::size_t>(i) * kSize, w.bndy + 1, step, below, levels,
                           bands.data());
    };

    std::vector<std::vector<Segment>> segments(static_cast<std::size_t>(kLast - kFirst + 1));
    bandsOf(0, bandColumns[0]);
    for (int i = 0; i < w.bndx; ++i) {
        const std::vector<std::int32_t>& left = bandColumns[static_cast<std::size_t>(i % 2)];
        std::vector<std::int32_t>& right = bandColumns[static_cast<std::size_t>((i + 1) % 2)];
        bandsOf(i + 1, right);
        const std::uint8_t* f = flags.data() + static_cast<std::size_t>(i) * kSize;
        for (int j = 0; j < w.bndy; ++j) {
            if ((f[j] & kLeftOutSquare) != 0)
                continue;
            const auto uj = static_cast<std::size_t>(j);
            const std::array<std::int32_t, 4> b{left[uj], right[uj], right[uj + 1], left[uj + 1]};
            const std::int32_t lo = std::min(std::min(b[0], b[1]), std::min(b[2], b[3]));
            const std::int32_t hi = std::max(std::max(b[0], b[1]), std::max(b[2], b[3]));
            if (lo == hi || lo < 0)
                continue;
            double centre = std::numeric_limits<double>::quiet_NaN();
            // Band b is above the levels up to index b - 1 (level kFirst + b - 1).
            for (std::int32_t index = lo; index < hi; ++index) {
                const double value = level(kFirst + index);
                const auto centreAbove = [&] {
                    if (std::isnan(centre))
                        centre = sources.potential({i + 0.5, j + 0.5});
                    return centre >= value;
                };
                squareSegments(i, j, b, index + 1, centreAbove, segments[static_cast<std::size_t>(index)]);
            }
        }
    }
    startsAt.resize(2 * static_cast<std::size_t>(kSize) * kSize, -1); // joinSegments leaves it all -1
    for (std::int64_t k = kFirst; k <= kLast; ++k)
        joinSegments(grid, segments[static_cast<std::size_t>(k - kFirst)], level(k), startsAt, result.lines);
    out = std::move(result);
    return platform::Status::success();
}

} // namespace zorvane::fieldlines
