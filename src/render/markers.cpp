/*
 * Draws a dot and a name for the objects in use. markerItems() settles what is shown and where
 * without touching a surface, and showObjects() draws its list in table order, so a later name's
 * box can cover an earlier dot.
 */
#include "render/markers.h"

#include "field/fieldstate.h"
#include "platform/textcodec.h"

#include <algorithm>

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

std::vector<MarkerItem> markerItems(const objects::ObjectTable& table, const MarkerSettings& settings)
{
    std::vector<MarkerItem> items;
    for (const objects::Tobiekt& o : table.inUse()) {
        MarkerItem item{o.x, o.y, settings.Kropki1, settings.Nazwy1, textCorner(o.x), textCorner(o.y), {}};
        // The text stays empty when names are off, and showObjects() then never uses it.
        if (settings.Nazwy1)
            item.text = platform::displayText(o.nazwa.view());
        items.push_back(std::move(item));
    }
    return items;
}

void showObjects(Surface& obiekty_i, const objects::ObjectTable& table, const MarkerSettings& settings,
                 platform::Controls& controls)
{
    // Hidden while it is redrawn, and shown at the end whatever its state was before.
    controls.setVisible(Control::obiekty_i, false);
    obiekty_i.fillRect(0, 0, field::kPictureSize, field::kPictureSize, kWhite);
    obiekty_i.setFontColour(kLime);

    for (const MarkerItem& item : markerItems(table, settings)) {
        if (item.dot)
            obiekty_i.setPixel(item.x, item.y, kYellow);
        if (item.name)
            obiekty_i.textOut(item.nameX, item.nameY, item.text);
    }
    controls.setVisible(Control::obiekty_i, true);
}

} // namespace zorvane::render
