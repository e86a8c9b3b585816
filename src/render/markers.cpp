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
    return static_cast<int>(std::clamp(std::int64_t{v} + 3, -kFarAway, kFarAway));
}
} // namespace

void showObjects(Surface& obiekty_i, const objects::ObjectTable& table, const MarkerSettings& settings,
                 platform::Controls& controls)
{
    controls.setVisible(Control::obiekty_i, false);
    obiekty_i.fillRect(0, 0, field::kPictureSize, field::kPictureSize, kWhite);
    obiekty_i.setFontColour(kLime);

    for (const objects::Tobiekt& o : table.inUse()) {
        if (settings.Kropki1)
            obiekty_i.setPixel(o.x, o.y, kYellow);
        if (settings.Nazwy1)
            obiekty_i.textOut(textCorner(o.x), textCorner(o.y), platform::displayText(platform::withoutCutCharacter(o.nazwa.view(), objects::Nazwa::kMaxLength)));
    }
    controls.setVisible(Control::obiekty_i, true);
}

} // namespace zorvane::render
