#include "render/namelayout.h"

#include "field/fieldstate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace zorvane::render {

namespace {

// DejaVu Sans's advance widths of the printable ASCII characters, in its units (2048
// an em), from the space on.
constexpr std::array<std::uint16_t, 95> kAdvances{
    651,  821,  942,  1716, 1303, 1946, 1597, 563,  799,  799,  1024, 1716, 651,  739,  651,  690,
    1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 690,  690,  1716, 1716, 1716, 1087,
    2048, 1401, 1405, 1430, 1577, 1294, 1178, 1587, 1540, 604,  604,  1343, 1141, 1767, 1532, 1612,
    1235, 1612, 1423, 1300, 1251, 1499, 1401, 2025, 1403, 1251, 1403, 799,  690,  799,  1716, 1024,
    1024, 1255, 1300, 1126, 1300, 1260, 721,  1300, 1298, 569,  569,  1186, 569,  1995, 1298, 1253,
    1300, 1300, 842,  1067, 803,  1298, 1212, 1675, 1212, 1212, 1075, 1303, 690,  1303, 1716,
};
// Any other character: a lower-case letter's, which most of Latin-2's are.
constexpr std::uint16_t kOtherAdvance = 1260;
constexpr double kNamePixelSize = 10;

} // namespace

double nameWidth(std::string_view utf8)
{
    double units = 0;
    for (std::size_t k = 0; k < utf8.size(); ++k) {
        const auto b = static_cast<unsigned char>(utf8[k]);
        if ((b & 0xC0) == 0x80)
            continue; // a continuation byte: its character counted at its first
        units += b >= 0x20 && b < 0x7F ? kAdvances[b - 0x20] : kOtherAdvance;
    }
    return units * kNamePixelSize / 2048;
}

std::vector<fieldlines::Box> nameBoxes(std::span<const MarkerItem> markers)
{
    std::vector<fieldlines::Box> boxes;
    for (const MarkerItem& m : markers) {
        if (!m.name)
            continue;
        const double left = m.nameX - 0.5;
        const double top = m.nameY - 0.5;
        boxes.push_back({left, top, left + nameWidth(m.text), top + kNameLineHeight});
    }
    return boxes;
}

namespace {

fieldlines::Box discBox(const MarkerItem& m)
{
    const double r = m.radius + 1.5; // the ring, and the pixel's half
    return {m.x - r, m.y - r, m.x + r, m.y + r};
}

} // namespace

void placeNames(std::vector<MarkerItem>& markers)
{
    std::vector<fieldlines::Box> taken;
    for (const MarkerItem& m : markers)
        if (m.radius > 0)
            taken.push_back(discBox(m));
    constexpr double kPicture = field::kPictureSize;
    for (MarkerItem& m : markers) {
        if (!m.name)
            continue;
        const double w = nameWidth(m.text);
        const double h = kNameLineHeight;
        const double r = m.radius > 0 ? m.radius + 2 : 2;
        const double x = m.x;
        const double y = m.y;
        const double d = r;
        // Top-left corners of the boxes, in grid coordinates of the corner pixel.
        const std::array<std::array<double, 2>, 8> corners{{
            {x + r + 1, y - h / 2},
            {x - r - w, y - h / 2},
            {x - w / 2, y - r - h},
            {x - w / 2, y + r + 1},
            {x + d, y - d - h},
            {x + d, y + d},
            {x - d - w, y - d - h},
            {x - d - w, y + d},
        }};
        int best = -1;
        int fewest = 0;
        for (int k = 0; k < static_cast<int>(corners.size()); ++k) {
            const double left = std::round(corners[k][0]);
            const double top = std::round(corners[k][1]);
            const fieldlines::Box box{left - 0.5, top - 0.5, left - 0.5 + w, top - 0.5 + h};
            int overlaps = box.left < -0.5 || box.top < -0.5 || box.right > kPicture - 0.5 || box.bottom > kPicture - 0.5;
            for (const fieldlines::Box& t : taken)
                overlaps += box.overlaps(t);
            if (best < 0 || overlaps < fewest) {
                best = k;
                fewest = overlaps;
            }
            if (overlaps == 0)
                break;
        }
        const double left = std::round(corners[static_cast<std::size_t>(best)][0]);
        const double top = std::round(corners[static_cast<std::size_t>(best)][1]);
        constexpr double kFar = 1'000'000;
        m.nameX = static_cast<int>(std::clamp(left, -kFar, kFar));
        m.nameY = static_cast<int>(std::clamp(top, -kFar, kFar));
        taken.push_back({m.nameX - 0.5, m.nameY - 0.5, m.nameX - 0.5 + w, m.nameY - 0.5 + h});
    }
}

std::vector<fieldlines::Box> markerKeepClear(std::span<const MarkerItem> markers, const MarkerSettings& settings)
{
    if (!settings.signedCharges)
        return {};
    std::vector<fieldlines::Box> boxes = nameBoxes(markers);
    for (const MarkerItem& m : markers)
        if (m.radius > 0)
            boxes.push_back(discBox(m));
    // A label a little apart, not touching a name.
    constexpr double kApart = 2;
    for (fieldlines::Box& b : boxes)
        b = {b.left - kApart, b.top - kApart, b.right + kApart, b.bottom + kApart};
    return boxes;
}

} // namespace zorvane::render
