#include "fieldlines/draggrids.h"

#include <algorithm>

namespace zorvane::fieldlines {

namespace {

bool sameSource(const Source& a, const Source& b)
{
    return a.x == b.x && a.y == b.y && a.c == b.c;
}

} // namespace

void DragGrids::update(const Sources& sources, const Window& window, bool potential, bool field)
{
    const auto now = sources.sources();
    field = field && FieldModel::usesGrid(now.size());
    // The sources taken out (-c) and put in since the grids were summed; a source
    // keeps its place in the list while its object moves, unless it meets another.
    std::vector<Source> changes;
    bool full = window.bndx != m_window.bndx || window.bndy != m_window.bndy || now.size() != m_sources.size() ||
                (potential && !m_potentialValid) || (field && !m_fieldValid) || m_updates >= kMostUpdates;
    for (std::size_t k = 0; !full && k < now.size(); ++k) {
        if (sameSource(now[k], m_sources[k]))
            continue;
        if (changes.size() >= 2 * kMostChanged) {
            full = true;
            break;
        }
        changes.push_back({m_sources[k].x, m_sources[k].y, -m_sources[k].c});
        changes.push_back(now[k]);
    }
    m_lastFull = full;
    if (full) {
        m_updates = 0;
        if (potential)
            m_potential.compute(sources, window);
        if (field)
            FieldModel::sumGrid(now, window, m_field);
    } else if (const auto points = sources.objectPoints();
               !changes.empty() ||
               !std::equal(points.begin(), points.end(), m_objectPoints.begin(), m_objectPoints.end())) {
        ++m_updates;
        if (potential)
            m_potential.applyChanges(changes, sources, m_objectPoints, m_scratch);
        if (field && !changes.empty()) {
            FieldModel::sumGrid(changes, window, m_fieldChanges);
            const std::size_t size =
                static_cast<std::size_t>(m_field.columns) * static_cast<std::size_t>(m_field.points);
            for (std::size_t k = 0; k < size; ++k) {
                m_field.x[k] += m_fieldChanges.x[k];
                m_field.y[k] += m_fieldChanges.y[k];
            }
        }
    }
    m_potentialValid = potential;
    m_fieldValid = field;
    m_window = window;
    m_sources.assign(now.begin(), now.end());
    m_objectPoints.assign(sources.objectPoints().begin(), sources.objectPoints().end());
}

} // namespace zorvane::fieldlines
