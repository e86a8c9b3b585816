#include "render/markers.h"

#include "field/fieldstate.h"
#include "platform/textcodec.h"
#include "render/namelayout.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace zorvane::render {

using platform::Control;

namespace {
// Far enough out that no name placed there can reach the picture, near enough that
// text boxes never overflow int.
constexpr std::int64_t kFarAway = 1'000'000;

int textCorner(std::int32_t v)
{
    // Widened before the addition, as 2147483647 + 3 overflows 32 bits; that input gives 1000000,
    // while 10 gives 13. The 3 pixels keep a name's box clear of its own dot.
    return static_cast<int>(std::clamp(std::int64_t{v} + 3, -kFarAway, kFarAway));
}
} // namespace

double chargeRadius(float c)
{
    const double magnitude = std::fabs(static_cast<double>(c));
    return magnitude <= 1 ? 4.0 : std::min(10.0, 4.0 + 1.5 * std::log10(magnitude));
}

std::vector<MarkerItem> markerItems(const objects::ObjectTable& table, const MarkerSettings& settings)
{
    std::vector<MarkerItem> items;
    for (const objects::Tobiekt& o : table.inUse()) {
        MarkerItem item{o.x, o.y, settings.Kropki1, settings.Nazwy1, textCorner(o.x), textCorner(o.y), {}};
        if (settings.Nazwy1)
            item.text = platform::displayText(o.nazwa.view());
        if (settings.signedCharges) {
            item.radius = settings.Kropki1 ? chargeRadius(o.c) : 0;
            item.sign = o.c > 0 ? 1 : o.c < 0 ? -1 : 0;
            item.placed = true;
        }
        items.push_back(std::move(item));
    }
    if (settings.signedCharges)
        placeNames(items);
    return items;
}

namespace {

ColourValue discColour(const MarkerItem& m)
{
    return m.sign > 0 ? kPositiveCharge : m.sign < 0 ? kNegativeCharge : kNeutralCharge;
}

// Every pixel whose centre lies within `radius` of the object's cell.
void fillDisc(Surface& s, const MarkerItem& m, double radius, ColourValue colour)
{
    const int reach = static_cast<int>(std::floor(radius));
    for (int dy = -reach; dy <= reach; ++dy) {
        const int half = static_cast<int>(std::floor(std::sqrt(radius * radius - dy * dy)));
        const std::int64_t y = std::int64_t{m.y} + dy;
        if (y < 0 || y >= s.height())
            continue;
        const std::int64_t left = std::max<std::int64_t>(0, std::int64_t{m.x} - half);
        const std::int64_t right = std::min<std::int64_t>(s.width(), std::int64_t{m.x} + half + 1);
        if (left < right)
            s.fillRect(static_cast<int>(left), static_cast<int>(y), static_cast<int>(right), static_cast<int>(y + 1),
                       colour);
    }
}

void drawSign(Surface& s, const MarkerItem& m)
{
    if (m.sign == 0)
        return;
    const int arm = std::max(1, static_cast<int>(std::floor(m.radius * 0.55)));
    const auto clampX = [&](std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, -1, s.width())); };
    const auto clampY = [&](std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, -1, s.height())); };
    s.fillRect(clampX(std::int64_t{m.x} - arm), clampY(m.y), clampX(std::int64_t{m.x} + arm + 1), clampY(std::int64_t{m.y} + 1),
               kChargeLight);
    if (m.sign > 0)
        s.fillRect(clampX(m.x), clampY(std::int64_t{m.y} - arm), clampX(std::int64_t{m.x} + 1),
                   clampY(std::int64_t{m.y} + arm + 1), kChargeLight);
}

void showSigned(Surface& obiekty_i, std::span<const MarkerItem> items)
{
    for (const MarkerItem& item : items) {
        if (item.radius > 0) {
            fillDisc(obiekty_i, item, item.radius + 1, kChargeLight);
            fillDisc(obiekty_i, item, item.radius, discColour(item));
        }
    }
    for (const MarkerItem& item : items)
        if (item.radius > 0)
            drawSign(obiekty_i, item);
    for (const MarkerItem& item : items)
        if (item.radius > 0)
            obiekty_i.setPixel(item.x, item.y, discColour(item));
    const TextStyle style{.colour = kNameInk, .outlined = true, .outline = kChargeLight, .outlineWidth = 1};
    for (const MarkerItem& item : items)
        if (item.name)
            obiekty_i.styledTextOut(item.nameX, item.nameY, item.text, style);
}

} // namespace

void showObjects(Surface& obiekty_i, const objects::ObjectTable& table, const MarkerSettings& settings,
                 platform::Controls& controls)
{
    controls.setVisible(Control::obiekty_i, false);
    obiekty_i.fillRect(0, 0, field::kPictureSize, field::kPictureSize, kWhite);
    obiekty_i.setFontColour(kLime);

    if (settings.signedCharges) {
        showSigned(obiekty_i, markerItems(table, settings));
        controls.setVisible(Control::obiekty_i, true);
        return;
    }
    for (const MarkerItem& item : markerItems(table, settings)) {
        if (item.dot)
            obiekty_i.setPixel(item.x, item.y, kYellow);
        if (item.name)
            obiekty_i.textOut(item.nameX, item.nameY, item.text);
    }
    controls.setVisible(Control::obiekty_i, true);
}

} // namespace zorvane::render
