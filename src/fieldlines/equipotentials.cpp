#include "fieldlines/equipotentials.h"

#include "fieldlines/gridkernel.h"
#include "fieldlines/kept.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <iterator>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <version>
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

struct Workspace {
    std::vector<std::uint8_t> flags;
    std::vector<std::int32_t> startsAt;
    std::vector<std::int32_t> bands;
};

// Both parts of a job, on this thread and a helper (see detail::runBoth).
void runHalves(const std::function<void()>& first, const std::function<void()>& second)
{
    detail::runBoth(first, second);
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

// The automatic levels (see traceEquipotentials), from the cells of a lattice of
// every fourth column and row that set the range.
std::vector<double> spreadLevels(const PotentialGrid& grid, const std::vector<std::uint8_t>& flags, double low,
                                 double high)
{
    const Window& w = grid.window();
    std::vector<double> values;
    for (int i = 0; i <= w.bndx; i += 4) {
        const std::uint8_t* f = flags.data() + static_cast<std::size_t>(i) * kSize;
        for (int j = 0; j <= w.bndy; j += 4) {
            const double v = grid.at(i, j);
            if ((f[j] & kNearPoint) == 0 && std::isfinite(v))
                values.push_back(v);
        }
    }
    std::vector<double> levels;
    if (values.empty())
        return levels;
    std::size_t from = 0;
    for (int t = 0; t < kAutomaticLevels; ++t) {
        // Rounded the same way from either end, so that a symmetric spread of Phi
        // gives levels symmetric about 0.
        const auto at = static_cast<std::size_t>(
            std::lround((t + 0.5) / kAutomaticLevels * static_cast<double>(values.size() - 1)));
        if (at < from)
            continue;
        std::nth_element(values.begin() + static_cast<std::ptrdiff_t>(from), values.begin() + static_cast<std::ptrdiff_t>(at),
                         values.end());
        levels.push_back(twoDigits(values[at]));
        from = at;
    }
    if (low < 0 && high > 0)
        levels.push_back(0);
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    std::erase_if(levels, [&](double v) { return !(v >= low && v <= high); });
    return levels;
}

// One label per level, on its longest polyline (see traceEquipotentials).
std::vector<LevelLabel> placeLabels(const Sources& sources, const std::vector<Equipotential>& lines, const Window& w)
{
    std::vector<std::size_t> longest; // per level, in order of the lines
    std::vector<double> lengthOf(lines.size());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        lengthOf[k] = polylineLength(lines[k].points);
        if (longest.empty() || lines[longest.back()].level != lines[k].level)
            longest.push_back(k);
        else if (lengthOf[k] > lengthOf[longest.back()])
            longest.back() = k;
    }
    std::stable_sort(longest.begin(), longest.end(),
                     [&](std::size_t a, std::size_t b) { return lengthOf[a] > lengthOf[b]; });
    std::vector<LevelLabel> labels;
    // The objects by cells of kLabelObjectGap: a nearer one lies in the 3 x 3 about p.
    constexpr int kCells = PotentialGrid::kSize / static_cast<int>(kLabelObjectGap) + 1;
    std::vector<std::vector<Point>> cells(static_cast<std::size_t>(kCells) * kCells);
    const auto cellOf = [](double v) { return static_cast<int>(std::floor(v / kLabelObjectGap)); };
    for (const Point& o : sources.objectPoints()) {
        const int i = cellOf(o.x);
        const int j = cellOf(o.y);
        if (i >= -1 && j >= -1 && i <= kCells && j <= kCells)
            cells[static_cast<std::size_t>(std::clamp(i, 0, kCells - 1) * kCells + std::clamp(j, 0, kCells - 1))]
                .push_back(o);
    }
    const auto roomAt = [&](Point p) {
        // The text, about 30 x 7 pixels about its point, within the window.
        if (p.x < kLabelEdgeX || p.y < kLabelEdgeY || p.x > w.lastColumn() - kLabelEdgeX ||
            p.y > w.lastRow() - kLabelEdgeY)
            return false;
        const int i = cellOf(p.x);
        const int j = cellOf(p.y);
        for (int a = std::max(i - 1, 0); a <= std::min(i + 1, kCells - 1); ++a) {
            for (int b = std::max(j - 1, 0); b <= std::min(j + 1, kCells - 1); ++b) {
                for (const Point& o : cells[static_cast<std::size_t>(a * kCells + b)]) {
                    if (length(o - p) < kLabelObjectGap)
                        return false;
                }
            }
        }
        for (const LevelLabel& l : labels) {
            if (length(l.at - p) < kLabelGap)
                return false;
        }
        return true;
    };
    for (const std::size_t k : longest) {
        const std::vector<Point>& points = lines[k].points;
        if (points.size() < 2)
            continue;
        // Vertices from the middle one outward, both ways, at most 64 each way.
        const std::size_t middle = points.size() / 2;
        const std::size_t by = std::max<std::size_t>(1, points.size() / 128);
        for (std::size_t d = 0; d <= middle + 1; d += by) {
            std::size_t candidate = points.size();
            if (middle + d < points.size() && roomAt(points[middle + d]))
                candidate = middle + d;
            else if (d <= middle && roomAt(points[middle - d]))
                candidate = middle - d;
            if (candidate < points.size()) {
                labels.push_back({lines[k].level, points[candidate], levelText(lines[k].level)});
                break;
            }
        }
    }
    return labels;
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
    // Working memory kept between calls (on whichever thread): fresh megabytes per
    // call cost more in page faults than the work they hold.
    const detail::Borrowed<Workspace> workspace;
    std::vector<std::uint8_t>& flags = workspace->flags;
    std::vector<std::int32_t>& startsAt = workspace->startsAt;
    objectFlags(sources, w, flags);
    levelRange(grid, flags, result.low, result.high);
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
        chosen = spreadLevels(grid, flags, result.low, result.high);
        result.levels = chosen;
        kFirst = 0;
        kLast = static_cast<std::int64_t>(chosen.size()) - 1;
    }
    if (kFirst > kLast) {
        out = std::move(result);
        return platform::Status::success();
    }

    const auto level = [&](std::int64_t k) {
        return settings.step ? static_cast<double>(k) * step : chosen[static_cast<std::size_t>(k)];
    };
    // A point's band: how many of the levels kFirst..kLast lie at or below its Phi, so
    // that the point is above level kFirst + b - 1 exactly when its band is b or
    // more; -1 where Phi is not finite. Vectorised for a step.
    const auto levels = static_cast<std::int32_t>(kLast - kFirst + 1); // <= kMaxEquipotentialLevels
    const double below = static_cast<double>(kFirst - 1);
    std::vector<std::int32_t>& bands = workspace->bands;
    bands.resize(static_cast<std::size_t>(kSize) * kSize);
    const auto bandColumn = [&](int i) { return bands.data() + static_cast<std::size_t>(i) * kSize; };
    const auto bandColumns = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            const double* values = grid.values().data() + static_cast<std::size_t>(i) * kSize;
            if (settings.step) {
                detail::levelBands(values, w.bndy + 1, step, below, levels, bandColumn(i));
            } else {
                // Phi is smooth: each band is found from the last by a step or two.
                std::int32_t* column = bandColumn(i);
                std::int32_t band = 0;
                for (int j = 0; j <= w.bndy; ++j) {
                    const double v = values[j];
                    if (std::isnan(v)) {
                        column[j] = -1;
                        continue;
                    }
                    while (band < levels && chosen[static_cast<std::size_t>(band)] <= v)
                        ++band;
                    while (band > 0 && chosen[static_cast<std::size_t>(band - 1)] > v)
                        --band;
                    column[j] = band;
                }
            }
        }
    };
    // Columns are independent: this thread and a helper take half each.
    const int middleColumn = (w.bndx + 1) / 2;
    runHalves([&] { bandColumns(0, middleColumn); }, [&] { bandColumns(middleColumn, w.bndx + 1); });

    // Per block of kBlock x kBlock squares, the stride of the levels drawn in it.
    constexpr int kBlock = 4;
    const int blocksX = (w.bndx + kBlock - 1) / kBlock;
    const int blocksY = (w.bndy + kBlock - 1) / kBlock;
    std::vector<std::int32_t> stride(static_cast<std::size_t>(std::max(blocksX, 1)) *
                                     static_cast<std::size_t>(std::max(blocksY, 1)), 1);
    // The chosen levels are few: they are drawn whole.
    for (int bx = 0; settings.step && bx < blocksX; ++bx) {
        for (int by = 0; by < blocksY; ++by) {
            std::int32_t lo = std::numeric_limits<std::int32_t>::max();
            std::int32_t hi = -1;
            for (int i = kBlock * bx; i <= std::min(kBlock * (bx + 1), static_cast<int>(w.bndx)); ++i) {
                const std::int32_t* b = bandColumn(i);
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
            stride[static_cast<std::size_t>(bx * blocksY + by)] = s;
        }
    }
    // Whether level kFirst + index is drawn where the stride is s.
    const auto drawn = [&](std::int32_t index, std::int32_t s) {
        const std::int64_t k = kFirst + index;
        return ((k % s) + s) % s == 0;
    };

    // Two halves of the columns, each its own segments per level; joined below in
    // the order of the columns, as one pass would have made them.
    const auto levelCount = static_cast<std::size_t>(kLast - kFirst + 1);
    std::array<std::vector<std::vector<Segment>>, 2> halves{std::vector<std::vector<Segment>>(levelCount),
                                                           std::vector<std::vector<Segment>>(levelCount)};
    const auto squareColumns = [&](int from, int to, std::vector<std::vector<Segment>>& segments) {
        for (int i = from; i < to; ++i) {
            const std::int32_t* left = bandColumn(i);
            const std::int32_t* right = bandColumn(i + 1);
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
                const std::int32_t s = stride[static_cast<std::size_t>((i / kBlock) * blocksY + j / kBlock)];
                double centre = std::numeric_limits<double>::quiet_NaN();
                // Band b is above the levels up to index b - 1 (level kFirst + b - 1).
                for (std::int32_t index = lo; index < hi; ++index) {
                    if (s > 1 && !drawn(index, s))
                        continue;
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
    };
    const int middleSquare = w.bndx / 2;
    runHalves([&] { squareColumns(0, middleSquare, halves[0]); },
              [&] { squareColumns(middleSquare, w.bndx, halves[1]); });
    std::vector<std::vector<Segment>>& segments = halves[0];
    for (std::size_t k = 0; k < levelCount; ++k)
        segments[k].insert(segments[k].end(), halves[1][k].begin(), halves[1][k].end());

    // Levels are joined independently: this thread and a helper take the next level
    // each, each with its own map of edges; the lines are put together in level order.
    std::vector<std::vector<Equipotential>> joined(levelCount);
    std::atomic<std::size_t> nextLevel{0};
    const auto joinLevels = [&](std::vector<std::int32_t>& edges) {
        edges.resize(2 * static_cast<std::size_t>(kSize) * kSize, -1); // joinSegments leaves it all -1
        for (std::size_t k = nextLevel++; k < levelCount; k = nextLevel++)
            joinSegments(grid, segments[k], level(kFirst + static_cast<std::int64_t>(k)), edges, joined[k]);
    };
    const detail::Borrowed<Workspace> second;
    runHalves([&] { joinLevels(startsAt); }, [&] { joinLevels(second->startsAt); });
    for (std::vector<Equipotential>& lines : joined)
        result.lines.insert(result.lines.end(), std::make_move_iterator(lines.begin()),
                            std::make_move_iterator(lines.end()));
    result.labels = placeLabels(sources, result.lines, w);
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
