#include "fieldlines/fieldlines.h"
#include "fieldlines/placedcurves.h"

#include "fieldlines/fieldmodel.h"
#include "fieldlines/gridkernel.h"
#include "platform/rounding.h"
#include "pool/pool.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <numbers>

namespace zorvane::fieldlines {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Step control.
constexpr double kTolerance = 1e-5;      // local error per pixel of step: 0.2 pixel over the longest line
constexpr double kLongestStep = 8;       // pixels
constexpr double kNearSource = 10;       // within this, steps of at most 1 pixel
constexpr double kTurnForLongStep = 0.05; // radians a step longer than 1 pixel may turn
constexpr double kChordBound = 0.4;      // step * turn: keeps the chord within 0.05 pixel
constexpr double kShortestStep = 1e-3;   // below this, |F| has vanished
constexpr double kOvershoot = 0.01;      // a step may end this far beyond the window's edge

// Dormand-Prince 5(4).
constexpr double a21 = 1.0 / 5;
constexpr double a31 = 3.0 / 40, a32 = 9.0 / 40;
constexpr double a41 = 44.0 / 45, a42 = -56.0 / 15, a43 = 32.0 / 9;
constexpr double a51 = 19372.0 / 6561, a52 = -25360.0 / 2187, a53 = 64448.0 / 6561, a54 = -212.0 / 729;
constexpr double a61 = 9017.0 / 3168, a62 = -355.0 / 33, a63 = 46732.0 / 5247, a64 = 49.0 / 176,
                 a65 = -5103.0 / 18656;
constexpr double b1 = 35.0 / 384, b3 = 500.0 / 1113, b4 = 125.0 / 192, b5 = -2187.0 / 6784, b6 = 11.0 / 84;
// Fifth- minus fourth-order weights.
constexpr double e1 = 71.0 / 57600, e3 = -71.0 / 16695, e4 = 71.0 / 1920, e5 = -17253.0 / 339200,
                 e6 = 22.0 / 525, e7 = -1.0 / 40;

double stepCap(double nearest)
{
    if (nearest < kNearSource)
        return 1;
    return std::clamp((nearest - 8) / 2, 1.0, kLongestStep);
}

// Where the chord from `from` (inside) to `to` (outside) leaves the window, with the
// coordinate of the edge it crosses exact.
Point clipToWindow(Point from, Point to, const Window& w)
{
    const double right = w.lastColumn();
    const double bottom = w.lastRow();
    double t = 1;
    int edge = -1; // 0 left, 1 right, 2 top, 3 bottom
    const auto consider = [&](double candidate, int which) {
        if (candidate < t) {
            t = candidate;
            edge = which;
        }
    };
    if (to.x < 0)
        consider(from.x / (from.x - to.x), 0);
    if (to.x > right)
        consider((right - from.x) / (to.x - from.x), 1);
    if (to.y < 0)
        consider(from.y / (from.y - to.y), 2);
    if (to.y > bottom)
        consider((bottom - from.y) / (to.y - from.y), 3);
    Point p = from + std::max(t, 0.0) * (to - from);
    p = {std::clamp(p.x, 0.0, right), std::clamp(p.y, 0.0, bottom)};
    if (edge == 0 || edge == 1)
        p.x = edge == 0 ? 0 : right;
    else if (edge >= 2)
        p.y = edge == 2 ? 0 : bottom;
    return p;
}

// A grid of points over the window, cells of `cell` pixels, each point with a tag.
// One thread at a time may add while any number read: a point is stored before its
// cell's list is pointed at it, and points never move, so a reader sees each cell's
// points up to some moment, whole.
class PointGrid {
public:
    PointGrid(const Window& w, double cell)
        : m_cell(cell), m_columns(static_cast<int>(w.lastColumn() / cell) + 1),
          m_rows(static_cast<int>(w.lastRow() / cell) + 1),
          m_head(static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows))
    {
        for (auto& head : m_head)
            head.store(-1, std::memory_order_relaxed);
    }
    PointGrid(const PointGrid&) = delete;
    PointGrid& operator=(const PointGrid&) = delete;

    // Points outside the window (grown by a cell) are not kept.
    void add(Point p, std::int32_t tag)
    {
        const int i = static_cast<int>(std::floor(p.x / m_cell));
        const int j = static_cast<int>(std::floor(p.y / m_cell));
        if (!(p.x > -m_cell && p.y > -m_cell) || i >= m_columns + 1 || j >= m_rows + 1)
            return;
        const std::int32_t e = m_count;
        const auto chunk = static_cast<std::size_t>(e >> kChunkBits);
        if (chunk >= kMostChunks)
            return; // far beyond what a picture can hold: the rest only go unrecorded
        if (chunk == m_chunks.size()) {
            m_chunks.push_back(std::make_unique<Entry[]>(kChunk));
            m_chunkAt[chunk].store(m_chunks.back().get(), std::memory_order_relaxed);
        }
        std::atomic<std::int32_t>& head = m_head[cellOf(std::clamp(i, 0, m_columns - 1), std::clamp(j, 0, m_rows - 1))];
        m_chunks[chunk][static_cast<std::size_t>(e) & (kChunk - 1)] = {p, tag, head.load(std::memory_order_relaxed)};
        head.store(e, std::memory_order_release);
        ++m_count;
    }

    // Calls visit(point, tag) for every point that may lie within `reach` (at most a
    // cell) of p, each cell's newest first; stops, returning true, when visit returns
    // true (or 1).
    template <typename Visit>
    bool anyNear(Point p, Visit visit) const
    {
        if (!(std::isfinite(p.x) && std::isfinite(p.y)))
            return false;
        const int i = static_cast<int>(std::floor(p.x / m_cell));
        const int j = static_cast<int>(std::floor(p.y / m_cell));
        for (int a = std::max(i - 1, 0); a <= std::min(i + 1, m_columns - 1); ++a) {
            for (int b = std::max(j - 1, 0); b <= std::min(j + 1, m_rows - 1); ++b) {
                for (std::int32_t e = m_head[cellOf(a, b)].load(std::memory_order_acquire); e >= 0;) {
                    const Entry& entry = m_chunkAt[static_cast<std::size_t>(e >> kChunkBits)].load(
                        std::memory_order_relaxed)[static_cast<std::size_t>(e) & (kChunk - 1)];
                    const int verdict = static_cast<int>(visit(entry.p, entry.tag));
                    if (verdict == kEndWalk)
                        break;
                    if (verdict != 0)
                        return true;
                    e = entry.next;
                }
            }
        }
        return false;
    }

    // The same over the points added with a tag of at least `newest`, when tags
    // never fall from one add to the next: each cell's walk ends at its first older
    // point.
    template <typename Visit>
    bool anyNearSince(Point p, std::int32_t newest, Visit visit) const
    {
        return anyNear(p, [&](Point q, std::int32_t tag) { return tag < newest ? kEndWalk : visit(q, tag); });
    }

private:
    // What a visit returns to end the walk of the cell at hand and go on to the next.
    static constexpr int kEndWalk = 2;
    struct Entry {
        Point p;
        std::int32_t tag = 0;
        std::int32_t next = -1;
    };
    static constexpr int kChunkBits = 14;
    static constexpr std::size_t kChunk = std::size_t{1} << kChunkBits;
    static constexpr std::size_t kMostChunks = 4096;

    std::size_t cellOf(int i, int j) const
    {
        return static_cast<std::size_t>(i) * static_cast<std::size_t>(m_rows) + static_cast<std::size_t>(j);
    }

    double m_cell;
    int m_columns;
    int m_rows;
    std::vector<std::atomic<std::int32_t>> m_head;
    // The adding thread's own: how many points, and the chunks it made.
    std::int32_t m_count = 0;
    std::vector<std::unique_ptr<Entry[]>> m_chunks;
    // The chunks as the readers find them; a chunk is published (by the release of
    // the first head that points into it) before any reader can reach it.
    std::unique_ptr<std::atomic<Entry*>[]> m_chunkAt = std::make_unique<std::atomic<Entry*>[]>(kMostChunks);
};

// The objects' discs and the points of the lines traced so far.
class Room {
public:
    Room(const Sources& sources, const Window& w) : m_discs(w, 2 * kObjectDisc), m_lines(w, kLineGap)
    {
        const auto all = sources.sources();
        m_radius.assign(all.size(), kObjectDisc);
        for (std::size_t k = 0; k < all.size(); ++k)
            m_discs.add(centre(all[k]), static_cast<std::int32_t>(k));
        // A neighbour nearer than 2 kObjectDisc lies in the 3 x 3 cells about a source.
        for (std::size_t k = 0; k < all.size(); ++k) {
            const Point c = centre(all[k]);
            double& radius = m_radius[k];
            m_discs.anyNear(c, [&](Point q, std::int32_t other) {
                if (static_cast<std::size_t>(other) != k)
                    radius = std::min(radius, length(q - c) / 2);
                return false;
            });
            radius = std::max(radius, kStartDistance);
        }
    }

    static Point centre(const Source& s) { return {static_cast<double>(s.x), static_cast<double>(s.y)}; }
    double radius(std::size_t source) const { return m_radius[source]; }

    // Within some object's disc lines may crowd; elsewhere not within kLineGap of a
    // line traced before.
    bool at(Point p) const
    {
        if (inDisc(p))
            return true;
        constexpr double gap2 = kLineGap * kLineGap;
        return !m_lines.anyNear(p, [&](Point q, std::int32_t) {
            const Vec2 d = q - p;
            return dot(d, d) < gap2;
        });
    }

    bool inDisc(Point p) const
    {
        return m_discs.anyNear(p, [&](Point q, std::int32_t k) {
            const double r = m_radius[static_cast<std::size_t>(k)];
            const Vec2 d = q - p;
            return dot(d, d) < r * r;
        });
    }

    // The distance from p to the nearest source, when it is less than 2 kObjectDisc.
    double nearestSource(Point p) const
    {
        double best = INFINITY;
        m_discs.anyNear(p, [&](Point q, std::int32_t) {
            best = std::min(best, length(q - p));
            return false;
        });
        return best;
    }

    // Whether p, which the room allowed when it held only the lines before `line`,
    // is refused now: it lies within kLineGap of a line from `line` on, outside
    // every disc.
    bool refusedSince(Point p, std::int32_t line) const
    {
        constexpr double gap2 = kLineGap * kLineGap;
        return m_lines.anyNearSince(p, line, [&](Point q, std::int32_t) {
                   const Vec2 d = q - p;
                   return dot(d, d) < gap2;
               }) &&
               !inDisc(p);
    }

    // Records a traced line, numbered in the order recorded: points along it at most
    // kLineGap / 2 apart, those outside every disc. One thread at a time.
    void add(const std::vector<Point>& points)
    {
        const std::int32_t line = m_lineCount.load(std::memory_order_relaxed);
        for (std::size_t k = 1; k < points.size(); ++k) {
            const Vec2 chord = points[k] - points[k - 1];
            const double len = length(chord);
            const auto pieces = static_cast<int>(std::ceil(len / (kLineGap / 2)));
            for (int t = k == 1 ? 0 : 1; t <= pieces; ++t) {
                const Point p = points[k - 1] + (pieces > 0 ? static_cast<double>(t) / pieces : 0.0) * chord;
                if (!inDisc(p))
                    m_lines.add(p, line);
            }
        }
        m_lineCount.store(line + 1, std::memory_order_release);
    }

    // The lines recorded; a thread that reads it sees all their points.
    std::int32_t lines() const { return m_lineCount.load(std::memory_order_acquire); }

private:
    PointGrid m_discs;
    PointGrid m_lines; // each point tagged with its line's number
    std::atomic<std::int32_t> m_lineCount{0};
    std::vector<double> m_radius;
};

class Tracer {
public:
    Tracer(const FieldModel& model, const Window& window, const Room& room)
        : m_model(model), m_window(window), m_room(room)
    {
    }

    struct Line {
        std::vector<Point> points;
        std::ptrdiff_t endSource = -1; // the source it ended on
        double arrivalAngle = 0;       // of its last traced point, seen from that source
        // The points [checkedFrom, checkedTo) are those the room was asked for: where
        // it would have said no, the line would have stopped before the point.
        std::size_t checkedFrom = 0;
        std::size_t checkedTo = 0;
    };

    // A line from source `from` leaving it at `angle`, followed along sign * F.
    Line trace(std::ptrdiff_t from, double angle, double sign) const
    {
        const Source& origin = m_model.sources().sources()[static_cast<std::size_t>(from)];
        const Point centre{static_cast<double>(origin.x), static_cast<double>(origin.y)};
        Line line;
        Point p = centre + kStartDistance * Vec2{std::cos(angle), std::sin(angle)};
        if (!m_window.contains(p))
            return line;
        if (m_window.contains(centre))
            line.points.push_back(centre);
        line.points.push_back(p);

        follow(line, p, sign, kStartDistance);
        return line;
    }

    // A line from the point p (inside the window), followed along sign * F.
    Line traceFrom(Point p, double sign) const
    {
        Line line;
        line.points.push_back(p);
        follow(line, p, sign, 0);
        return line;
    }

private:
    // The line, whose last point is p and which has come `travelled` pixels, followed
    // on along sign * F to where it ends.
    void follow(Line& line, Point p, double sign, double travelled) const
    {
        double nearest2 = 0;
        Vec2 u;
        if (!direction(p, sign, u, nearest2))
            return;
        line.checkedFrom = line.checkedTo = line.points.size();
        double h = 1;
        while (travelled < kLongestLine) {
            h = std::min({h, stepCap(std::sqrt(nearest2)), kLongestLine - travelled});
            Step s;
            if (!step(p, u, h, sign, s)) {
                h /= 4;
                if (h < kShortestStep)
                    break;
                continue;
            }
            const double turn = std::acos(std::clamp(dot(u, s.u), -1.0, 1.0));
            const bool turnsTooMuch = h > 1 && turn > kTurnForLongStep;
            const double errorRatio = kTolerance * h / std::max(s.error, 1e-300);
            if (errorRatio < 1 || h * turn > kChordBound || turnsTooMuch) {
                double next = h * std::clamp(0.9 * std::sqrt(std::sqrt(errorRatio)), 0.1, 0.5);
                if (h * turn > kChordBound)
                    next = std::min(next, 0.9 * h * std::sqrt(kChordBound / (h * turn)));
                if (turnsTooMuch)
                    next = std::min(next, std::max(1.0, 0.9 * h * kTurnForLongStep / turn));
                h = std::min(next, 0.5 * h);
                if (h < kShortestStep)
                    break;
                continue;
            }
            if (turn > std::numbers::pi / 2)
                break; // the direction flipped: F passed through zero
            if (!m_window.contains(s.p)) {
                // Cut at the edge only a step that ends just beyond it; a longer one is
                // taken again to end there, so that the piece kept follows the line.
                const Point edge = clipToWindow(p, s.p, m_window);
                const double inside = length(edge - p);
                if (inside <= kOvershoot) {
                    // So near the edge, the line's own direction finds it best.
                    const Point ahead = p + 2 * kOvershoot * u;
                    line.points.push_back(m_window.contains(ahead) ? edge : clipToWindow(p, ahead, m_window));
                    return;
                }
                if (length(s.p - edge) > kOvershoot && inside + kOvershoot / 2 < h) {
                    h = inside + kOvershoot / 2;
                    continue;
                }
                line.points.push_back(edge);
                return;
            }
            if (!roomAt(s.p))
                return; // it would crowd into a line already drawn
            travelled += length(s.p - p);
            p = s.p;
            u = s.u;
            nearest2 = s.nearest2;
            line.points.push_back(p);
            line.checkedTo = line.points.size();

            if (nearest2 <= kEndDistance * kEndDistance) {
                // Along F the line can end only on a positive source, against it only
                // on a negative one (so never on its own); it passes others by.
                const std::ptrdiff_t end = m_model.sourceWithin(p, kEndDistance, sign);
                if (end >= 0) {
                    const Source& s2 = m_model.sources().sources()[static_cast<std::size_t>(end)];
                    const Point target{static_cast<double>(s2.x), static_cast<double>(s2.y)};
                    line.endSource = end;
                    line.arrivalAngle = std::atan2(p.y - target.y, p.x - target.x);
                    if (m_window.contains(target))
                        line.points.push_back(target);
                    return;
                }
            }
            double next = h * std::clamp(0.9 * std::sqrt(std::sqrt(errorRatio)), 1.0, 4.0);
            // Where the line bends, the next step is held to what the bend of this one
            // allows, rather than computed in full only to be refused for it.
            if (turn > 0) {
                const double bend = turn / h; // radians per pixel
                next = std::min({next, std::max(1.0, 0.9 * kTurnForLongStep / bend), 0.9 * std::sqrt(kChordBound / bend)});
            }
            h = next;
        }
    }

    bool roomAt(Point p) const { return m_room.at(p); }

    struct Step {
        Point p;
        Vec2 u; // the direction at p
        double nearest2 = 0;
        double error = 0;
    };

    // sign * F / |F| at p; false where F is not a finite non-zero vector.
    bool direction(Point p, double sign, Vec2& u, double& nearest2) const
    {
        const Vec2 f = m_model.field(p, nearest2);
        const double magnitude = length(f);
        if (!(magnitude > 0 && std::isfinite(magnitude)))
            return false;
        u = (sign / magnitude) * f;
        return true;
    }

    bool step(Point p, Vec2 k1, double h, double sign, Step& out) const
    {
        double unused = 0;
        Vec2 k2, k3, k4, k5, k6, k7;
        if (!direction(p + (h * a21) * k1, sign, k2, unused))
            return false;
        if (!direction(p + h * (a31 * k1 + a32 * k2), sign, k3, unused))
            return false;
        if (!direction(p + h * (a41 * k1 + a42 * k2 + a43 * k3), sign, k4, unused))
            return false;
        if (!direction(p + h * (a51 * k1 + a52 * k2 + a53 * k3 + a54 * k4), sign, k5, unused))
            return false;
        if (!direction(p + h * (a61 * k1 + a62 * k2 + a63 * k3 + a64 * k4 + a65 * k5), sign, k6, unused))
            return false;
        out.p = p + h * (b1 * k1 + b3 * k3 + b4 * k4 + b5 * k5 + b6 * k6);
        if (!direction(out.p, sign, k7, out.nearest2))
            return false;
        out.u = k7;
        out.error = h * length(e1 * k1 + e3 * k3 + e4 * k4 + e5 * k5 + e6 * k6 + e7 * k7);
        return true;
    }

    const FieldModel& m_model;
    Window m_window;
    const Room& m_room;
};

// A line to trace: from a source, at an angle, along sign * F.
struct LineJob {
    std::size_t source = 0;
    double angle = 0;
    double sign = 1;
};

// Cuts a line, traced when the room held the lines before `since`, at the first
// point the room now refuses: there its trace would have stopped had the room then
// held what it holds now.
void cutWhereCrowded(Tracer::Line& line, const Room& room, std::int32_t since)
{
    for (std::size_t k = line.checkedFrom; k < line.checkedTo; ++k) {
        if (room.refusedSince(line.points[k], since)) {
            line.points.resize(k);
            line.endSource = -1;
            return;
        }
    }
}

// Traces the jobs as one thread would, in their order, each line stopping where it
// would crowd into those before it, on the threads of the pool. A thread takes the
// next job while earlier ones may still be under way, so its line may miss some of
// the lines before it; when the line's turn comes to be kept, all of those are in
// the room, and the line is cut at the first point the room then refuses. That is
// where a lone thread's trace would have stopped, because nothing before that point
// depends on the room. `keep` gets the lines in the jobs' order, one call at a time.
// Once `stop` is requested the jobs not yet begun give no lines.
template <typename Keep>
void traceInOrder(const std::vector<LineJob>& jobs, const Tracer& tracer, Room& room, StopCheck stop, Keep keep)
{
    // How far a thread may run ahead of the lines kept: a line traced past many
    // that are still under way may run on far where it will be cut; but each thread
    // needs a line of its own.
    pool::Pool& threads = pool::shared();
    const std::size_t ahead = std::max<std::size_t>(16, 2 * static_cast<std::size_t>(threads.threads()));
    struct Slot {
        Tracer::Line line;
        std::int32_t roomHeld = 0; // the lines the room held when its trace began
        std::atomic<bool> traced{false};
    };
    std::vector<Slot> slots(jobs.size());
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> kept{0};
    std::mutex keeping;
    std::condition_variable moved;
    // Keeps every line whose turn has come; with `keeping` held.
    const auto keepReady = [&] {
        std::size_t k = kept.load(std::memory_order_relaxed);
        const std::size_t first = k;
        for (; k < slots.size() && slots[k].traced.load(std::memory_order_acquire); ++k) {
            Slot& slot = slots[k];
            if (room.lines() > slot.roomHeld)
                cutWhereCrowded(slot.line, room, slot.roomHeld);
            keep(std::move(slot.line), jobs[k]);
            slot.line = {};
            kept.store(k + 1, std::memory_order_release);
        }
        if (k != first)
            moved.notify_all();
    };
    const auto work = [&] {
        for (std::size_t j = next++; j < jobs.size(); j = next++) {
            {
                std::unique_lock lock(keeping);
                keepReady();
                // The thread with the job next to be kept never waits here.
                moved.wait(lock, [&] { return j <= kept.load(std::memory_order_relaxed) + ahead; });
            }
            Slot& slot = slots[j];
            if (!stop.stopRequested()) {
                slot.roomHeld = room.lines();
                const LineJob& job = jobs[j];
                slot.line = tracer.trace(static_cast<std::ptrdiff_t>(job.source), job.angle, job.sign);
            }
            slot.traced.store(true, std::memory_order_release);
        }
        const std::lock_guard lock(keeping);
        keepReady();
    };
    threads.team(static_cast<int>(std::min<std::size_t>(jobs.size(), pool::kMostThreads)) - 1, work);
}

// Angles for `owed` more lines around a source whose present lines leave it at
// `taken`: each goes to the gap that the lines given to it so far split into the
// widest pieces, and spreads evenly in it.
std::vector<double> anglesIntoGaps(std::vector<double> taken, std::int64_t owed)
{
    std::vector<double> angles;
    if (owed <= 0)
        return angles;
    if (taken.empty()) {
        for (std::int64_t k = 0; k < owed; ++k)
            angles.push_back(kTwoPi * static_cast<double>(k) / static_cast<double>(owed));
        return angles;
    }
    for (double& a : taken)
        a = std::fmod(std::fmod(a, kTwoPi) + kTwoPi, kTwoPi);
    std::sort(taken.begin(), taken.end());
    const std::size_t m = taken.size();
    std::vector<double> width(m);
    for (std::size_t k = 0; k < m; ++k)
        width[k] = (k + 1 < m ? taken[k + 1] : taken[0] + kTwoPi) - taken[k];
    std::vector<std::int64_t> given(m, 0);
    for (std::int64_t n = 0; n < owed; ++n) {
        std::size_t best = 0;
        for (std::size_t k = 1; k < m; ++k) {
            if (width[k] / static_cast<double>(given[k] + 1) > width[best] / static_cast<double>(given[best] + 1))
                best = k;
        }
        ++given[best];
    }
    for (std::size_t k = 0; k < m; ++k) {
        for (std::int64_t t = 1; t <= given[k]; ++t)
            angles.push_back(taken[k] + width[k] * static_cast<double>(t) / static_cast<double>(given[k] + 1));
    }
    return angles;
}

// The order in which a source sends its n lines (at the angles 2 pi t / n): each
// next one as far in angle from those before as can be, ties to the lower t.
const std::vector<std::int32_t>& spreadOrder(std::int64_t n)
{
    thread_local std::vector<std::vector<std::int32_t>> orders;
    const auto size = static_cast<std::size_t>(n);
    if (orders.size() <= size)
        orders.resize(size + 1);
    std::vector<std::int32_t>& order = orders[size];
    if (order.empty() && n > 0) {
        std::vector<std::int64_t> distance(size, n); // in steps of 2 pi / n, to the nearest chosen
        for (std::int64_t r = 0; r < n; ++r) {
            std::size_t best = 0;
            for (std::size_t t = 1; t < size; ++t) {
                if (distance[t] > distance[best])
                    best = t;
            }
            order.push_back(static_cast<std::int32_t>(best));
            for (std::size_t t = 0; t < size; ++t) {
                const std::int64_t d = std::abs(static_cast<std::int64_t>(t) - static_cast<std::int64_t>(best));
                distance[t] = std::min(distance[t], std::min(d, n - d));
            }
        }
    }
    return order;
}

// A point at arc length `at` along the polyline, and the chord it lies on.
Point pointAlong(const std::vector<Point>& points, const std::vector<double>& lengths, double at, Vec2& chord)
{
    const auto it = std::upper_bound(lengths.begin(), lengths.end(), at);
    const std::size_t k = std::clamp<std::size_t>(static_cast<std::size_t>(it - lengths.begin()), 1, points.size() - 1);
    chord = points[k] - points[k - 1];
    const double piece = lengths[k] - lengths[k - 1];
    const double t = piece > 0 ? std::clamp((at - lengths[k - 1]) / piece, 0.0, 1.0) : 0.0;
    return points[k - 1] + t * chord;
}

void placeArrows(std::vector<FieldLine>& lines, const Sources& sources, const Room& room, const Window& w)
{
    std::vector<std::size_t> order(lines.size());
    std::vector<double> total(lines.size());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        order[k] = k;
        total[k] = polylineLength(lines[k].points);
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return total[a] > total[b]; });
    PointGrid placed(w, kArrowGap);
    std::vector<double> lengths;
    for (const std::size_t index : order) {
        FieldLine& line = lines[index];
        const double whole = total[index];
        if (whole < kShortestArrowLine)
            continue;
        lengths.assign(1, 0.0);
        for (std::size_t k = 1; k < line.points.size(); ++k)
            lengths.push_back(lengths.back() + length(line.points[k] - line.points[k - 1]));
        const int count = whole >= kTwoArrowLine ? 2 : 1;
        const double share = whole / (count + 1);
        for (int a = 1; a <= count; ++a) {
            // From the preferred point outward, a pixel at a time, within half a share.
            for (int m = 0; m <= static_cast<int>(share / 2); ++m) {
                bool found = false;
                for (const int side : {1, -1}) {
                    if (m == 0 && side < 0)
                        continue;
                    Vec2 chord;
                    const Point p = pointAlong(line.points, lengths, a * share + side * m, chord);
                    if (room.nearestSource(p) < kArrowObjectGap)
                        continue;
                    constexpr double gap2 = kArrowGap * kArrowGap;
                    if (placed.anyNear(p, [&](Point q, std::int32_t) { return dot(q - p, q - p) < gap2; }))
                        continue;
                    const Vec2 f = sources.field(p);
                    const double magnitude = length(f);
                    const double chordLength = length(chord);
                    if (!(magnitude > 0 && std::isfinite(magnitude)) && !(chordLength > 0))
                        continue;
                    const Vec2 d = (magnitude > 0 && std::isfinite(magnitude)) ? (1 / magnitude) * f
                                                                                  : (1 / chordLength) * chord;
                    line.arrows.push_back({p, d});
                    placed.add(p, 0);
                    found = true;
                    break;
                }
                if (found)
                    break;
            }
        }
    }
}

} // namespace

std::vector<FieldLine> traceFieldLines(const Sources& sources, const Window& window, const FieldLineSettings& settings,
                                       StopCheck stop)
{
    if (sources.sources().empty())
        return {};
    const FieldModel model(sources, window);
    return traceFieldLines(model, window, settings, stop);
}

std::vector<FieldLine> traceFieldLines(const FieldModel& model, const Window& window, const FieldLineSettings& settings,
                                       StopCheck stop)
{
    std::vector<FieldLine> result;
    const Sources& sources = model.sources();
    const auto all = sources.sources();
    if (all.empty())
        return result;
    const Window w{window.lastColumn(), window.lastRow()};
    Room room(sources, w);
    const Tracer tracer(model, w, room);

    const std::int32_t n = std::clamp(settings.n, kFewestLines, kMostLines);
    std::vector<std::int64_t> owned(all.size());
    std::int64_t positive = 0;
    std::int64_t negative = 0;
    for (std::size_t k = 0; k < all.size(); ++k) {
        owned[k] = std::max<std::int64_t>(1, platform::roundToInt64(n * std::fabs(all[k].c) / sources.largestAbsC()));
        (all[k].c > 0 ? positive : negative) += owned[k];
    }
    const bool positiveFirst = positive >= negative;
    std::vector<std::vector<double>> arrivals(all.size());

    const auto keep = [&](Tracer::Line&& line, double sign) {
        if (line.points.size() < 2)
            return;
        room.add(line.points);
        // Lines are returned along F.
        if (sign < 0)
            std::reverse(line.points.begin(), line.points.end());
        FieldLine out;
        out.points = std::move(line.points);
        result.push_back(std::move(out));
    };
    // As many lines as fit kLineGap apart on the rim of the source's disc.
    const auto fits = [&](std::size_t k) {
        return std::max<std::int64_t>(1, static_cast<std::int64_t>(kTwoPi * room.radius(k) / kLineGap));
    };
    // Sources by falling |c|, each sending the angles of its list in turn, one a round.
    const auto rounds = [&](bool positives, const std::function<std::vector<double>(std::size_t)>& anglesOf) {
        std::vector<std::size_t> senders;
        std::vector<std::vector<double>> angles(all.size());
        for (std::size_t k = 0; k < all.size(); ++k) {
            if ((all[k].c > 0) != positives)
                continue;
            angles[k] = anglesOf(k);
            if (!angles[k].empty())
                senders.push_back(k);
        }
        std::stable_sort(senders.begin(), senders.end(),
                         [&](std::size_t a, std::size_t b) { return std::fabs(all[a].c) > std::fabs(all[b].c); });
        std::vector<LineJob> jobs;
        for (std::size_t r = 0;; ++r) {
            bool any = false;
            for (const std::size_t k : senders) {
                if (r >= angles[k].size())
                    continue;
                any = true;
                // A positive source's lines run against F, a negative one's along it.
                jobs.push_back({k, angles[k][r], all[k].c > 0 ? -1.0 : 1.0});
            }
            if (!any)
                break;
        }
        traceInOrder(jobs, tracer, room, stop, [&](Tracer::Line&& line, const LineJob& job) {
            if (line.endSource >= 0)
                arrivals[static_cast<std::size_t>(line.endSource)].push_back(line.arrivalAngle);
            keep(std::move(line), job.sign);
        });
    };

    rounds(positiveFirst, [&](std::size_t k) {
        const std::int64_t lines = std::min(owned[k], fits(k));
        std::vector<double> angles;
        for (const std::int32_t t : spreadOrder(lines))
            angles.push_back(kTwoPi * static_cast<double>(t) / static_cast<double>(lines));
        return angles;
    });
    rounds(!positiveFirst, [&](std::size_t k) {
        const auto owed =
            std::min(owned[k], fits(k)) - static_cast<std::int64_t>(arrivals[k].size());
        std::vector<double> angles = anglesIntoGaps(arrivals[k], owed);
        // Spread them as the first lines are: each next one farthest from those before.
        std::vector<double> spread;
        std::vector<double> taken = arrivals[k];
        std::vector<std::uint8_t> used(angles.size(), 0);
        const auto apart = [](double a, double b) {
            const double d = std::fmod(std::fabs(a - b), kTwoPi);
            return std::min(d, kTwoPi - d);
        };
        for (std::size_t r = 0; r < angles.size(); ++r) {
            std::size_t best = angles.size();
            double bestApart = -1;
            for (std::size_t t = 0; t < angles.size(); ++t) {
                if (used[t] != 0)
                    continue;
                double nearest = INFINITY;
                for (const double a : taken)
                    nearest = std::min(nearest, apart(a, angles[t]));
                if (nearest > bestApart + 1e-12) {
                    best = t;
                    bestApart = nearest;
                }
            }
            used[best] = 1;
            spread.push_back(angles[best]);
            taken.push_back(angles[best]);
        }
        return spread;
    });
    if (!stop.stopRequested())
        placeArrows(result, sources, room, w);
    return result;
}

std::vector<PlacedFieldLine> fieldLinesThrough(const FieldModel& model, const Window& window,
                                               std::span<const PlacedPoint> points)
{
    std::vector<PlacedFieldLine> out;
    const Window w{window.lastColumn(), window.lastRow()};
    if (model.sources().sources().empty())
        return out;
    // An empty room: no line crowds these.
    const Room room(model.sources(), w);
    const Tracer tracer(model, w, room);
    for (const PlacedPoint p : points.first(std::min(points.size(), kMostPlacedCurves))) {
        if (placedPointRefusal(model.sources(), w, p))
            continue;
        const Point at{static_cast<double>(p.x), static_cast<double>(p.y)};
        Tracer::Line back = tracer.traceFrom(at, -1);
        const Tracer::Line ahead = tracer.traceFrom(at, 1);
        std::reverse(back.points.begin(), back.points.end());
        std::vector<FieldLine> one(1);
        one.front().points = std::move(back.points);
        one.front().points.insert(one.front().points.end(), ahead.points.begin() + 1, ahead.points.end());
        if (one.front().points.size() < 2)
            continue;
        placeArrows(one, model.sources(), room, w);
        out.push_back({p, std::move(one.front())});
    }
    return out;
}

FieldLine fieldLineThrough(const FieldModel& model, const Window& window, PlacedPoint p)
{
    std::vector<PlacedFieldLine> one = fieldLinesThrough(model, window, std::span(&p, 1));
    return one.empty() ? FieldLine{} : std::move(one.front().line);
}

void reverseFieldLines(std::vector<FieldLine>& lines)
{
    for (FieldLine& line : lines) {
        std::reverse(line.points.begin(), line.points.end());
        for (Arrow& arrow : line.arrows)
            arrow.direction = -1.0 * arrow.direction;
    }
}

} // namespace zorvane::fieldlines
