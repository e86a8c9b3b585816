#include "fieldlines/labelroom.h"

#include "fieldlines/equipotentials.h"
#include "fieldlines/potentialgrid.h"

#include <algorithm>
#include <cmath>

namespace zorvane::fieldlines {

Box labelBox(std::string_view text, Point centre)
{
    const int width = text.empty() ? 0 : static_cast<int>(text.size()) * kLabelAdvance - 1;
    const double left = static_cast<double>(std::lround(centre.x) - width / 2);
    const double top = static_cast<double>(std::lround(centre.y) - kLabelHeight / 2);
    return {left - 1, top - 1, left + width + 1, top + kLabelHeight + 1};
}

LabelRoom::LabelRoom(const Sources& sources, const Window& window, std::span<const Box> keepClear)
    : m_window(window), m_cells(PotentialGrid::kSize / static_cast<int>(kLabelObjectGap) + 1),
      m_objects(static_cast<std::size_t>(m_cells) * static_cast<std::size_t>(m_cells)),
      m_keepClear(keepClear.begin(), keepClear.end())
{
    const auto cellOf = [](double v) { return static_cast<int>(std::floor(v / kLabelObjectGap)); };
    for (const Point& o : sources.objectPoints()) {
        const int i = cellOf(o.x);
        const int j = cellOf(o.y);
        if (i >= -1 && j >= -1 && i <= m_cells && j <= m_cells)
            m_objects[static_cast<std::size_t>(std::clamp(i, 0, m_cells - 1) * m_cells + std::clamp(j, 0, m_cells - 1))]
                .push_back(o);
    }
}

bool LabelRoom::at(Point p, std::string_view text) const
{
    const Window& w = m_window;
    // The text, about 30 x 7 pixels about its point, within the window.
    if (p.x < kLabelEdgeX || p.y < kLabelEdgeY || p.x > w.lastColumn() - kLabelEdgeX || p.y > w.lastRow() - kLabelEdgeY)
        return false;
    const int i = static_cast<int>(std::floor(p.x / kLabelObjectGap));
    const int j = static_cast<int>(std::floor(p.y / kLabelObjectGap));
    for (int a = std::max(i - 1, 0); a <= std::min(i + 1, m_cells - 1); ++a) {
        for (int b = std::max(j - 1, 0); b <= std::min(j + 1, m_cells - 1); ++b) {
            for (const Point& o : m_objects[static_cast<std::size_t>(a * m_cells + b)]) {
                if (length(o - p) < kLabelObjectGap)
                    return false;
            }
        }
    }
    for (const Point& l : m_labels) {
        if (length(l - p) < kLabelGap)
            return false;
    }
    const Box box = labelBox(text, p);
    const auto overlaps = [&](const Box& b) { return b.overlaps(box); };
    return std::none_of(m_labelBoxes.begin(), m_labelBoxes.end(), overlaps) &&
           std::none_of(m_keepClear.begin(), m_keepClear.end(), overlaps);
}

void LabelRoom::take(Point p, std::string_view text)
{
    m_labels.push_back(p);
    m_labelBoxes.push_back(labelBox(text, p));
}

} // namespace zorvane::fieldlines
