/*
 * Reduces the object table to the sources that the sums run over, once, in the constructor.
 * Objects are merged by position, those left with a nonzero finite strength are kept, and these
 * are copied into parallel arrays that the const queries pass to the kernel functions.
 */
#include "fieldlines/sources.h"

#include "fieldlines/gridkernel.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace zorvane::fieldlines {

namespace {
// Only a view of the vectors, and its count includes the padding entries.
detail::PointSources arrays(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& c)
{
    return {x.data(), y.data(), c.data(), x.size()};
}
} // namespace

Sources::Sources(std::span<const objects::Tobiekt> objects)
{
    // Strengths are whole numbers held as float32, so their sums in double are exact
    // and do not depend on the order.
    std::map<std::pair<std::int32_t, std::int32_t>, std::size_t> indexOf;
    std::vector<Source> merged;
    for (const objects::Tobiekt& o : objects) {
        // The new index is merged.size() before the push, so it names the entry about to be added.
        // Strengths 5 and -5 at one point end as a single entry of 0, which is dropped below.
        const auto [it, added] = indexOf.try_emplace({o.x, o.y}, merged.size());
        if (added)
            merged.push_back({o.x, o.y, 0.0});
        merged[it->second].c += static_cast<double>(o.c);
    }
    for (const auto& [position, index] : indexOf)
        m_objectPoints.push_back({static_cast<double>(position.first), static_cast<double>(position.second)});
    for (const Source& s : merged) {
        if (s.c != 0 && std::isfinite(s.c)) {
            m_sources.push_back(s);
            m_largestAbsC = std::max(m_largestAbsC, std::fabs(s.c));
        }
    }

    const std::size_t padded =
        (m_sources.size() + detail::kPointPadding - 1) / detail::kPointPadding * detail::kPointPadding;
    // A padding entry's zero strength adds nothing to a sum, and its distant position avoids the 0
    // / 0 that a query at that same point would give.
    m_x.assign(padded, detail::kFarAway);
    m_y.assign(padded, detail::kFarAway);
    m_c.assign(padded, 0.0);
    for (std::size_t k = 0; k < m_sources.size(); ++k) {
        m_x[k] = m_sources[k].x;
        m_y[k] = m_sources[k].y;
        m_c[k] = m_sources[k].c;
    }
}

double Sources::potential(Point p) const
{
    return detail::potentialAt(arrays(m_x, m_y, m_c), p.x, p.y);
}

Vec2 Sources::field(Point p) const
{
    double nearest = 0;
    return field(p, nearest);
}

Vec2 Sources::field(Point p, double& nearestSquared) const
{
    Vec2 f;
    detail::fieldAt(arrays(m_x, m_y, m_c), p.x, p.y, f.x, f.y, nearestSquared);
    return f;
}

} // namespace zorvane::fieldlines
