#pragma once

#include "fieldlines/geometry.h"
#include "fieldlines/sources.h"

#include <span>
#include <string_view>
#include <vector>

namespace zorvane::fieldlines {

// A level label's text as the picture writes it: kLabelAdvance pixels a character
// (the last one's gap left out) by kLabelHeight, with a halo of one pixel round it.
inline constexpr int kLabelAdvance = 6;
inline constexpr int kLabelHeight = 7;
// The label's box, centred at `centre` as the picture centres it (on the pixel
// nearest the point), halo included.
Box labelBox(std::string_view text, Point centre);

// Where the labels of the equipotentials may go, one label after another: a label's
// point lies at least kLabelObjectGap from every object, kLabelEdgeX and kLabelEdgeY
// inside the window and kLabelGap from the labels placed before; its box overlaps
// neither theirs nor any box to keep clear (the objects' names, their markers).
class LabelRoom {
public:
    LabelRoom(const Sources& sources, const Window& window, std::span<const Box> keepClear);

    bool at(Point p, std::string_view text) const;
    // A label placed at p.
    void take(Point p, std::string_view text);

private:
    Window m_window;
    // The objects by cells of kLabelObjectGap: a nearer one lies in the 3 x 3 about p.
    int m_cells = 0;
    std::vector<std::vector<Point>> m_objects;
    std::vector<Box> m_keepClear;
    std::vector<Point> m_labels;
    std::vector<Box> m_labelBoxes;
};

} // namespace zorvane::fieldlines
