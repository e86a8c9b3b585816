/*
 * Turns the shown layers into the bytes of a PNG or SVG, returned in memory. Both PNG calls
 * compose into a square pixel buffer and encode it; the SVG call embeds such a PNG for the field
 * image and passes the other layers on as geometry.
 */
#include "export/picture.h"

#include "export/pngencoder.h"
#include "field/fieldstate.h"
#include "render/compose.h"
#include "render/pixelsurface.h"
#include "render/svg.h"
#include "render/threads.h"

#include <vector>

namespace zorvane::exporting {

std::string picturePng(std::span<const render::Surface* const> shownBottomUp, render::ColourValue background)
{
    std::vector<std::uint32_t> pixels(std::size_t{field::kPictureSize} * field::kPictureSize);
    render::compose(shownBottomUp, background, pixels.data(), field::kPictureSize, field::kPictureSize);
    return encodePng(pixels.data(), field::kPictureSize, field::kPictureSize);
}

namespace {
// The finished picture in memory; nothing writes text on it.
class Canvas final : public render::PixelSurface {
public:
    using PixelSurface::PixelSurface;
    void textOut(int, int, std::string_view) override {}
};
} // namespace

std::string picturePng(const render::PictureStack& shown, render::ColourValue background)
{
    std::vector<std::uint32_t> pixels(std::size_t{field::kPictureSize} * field::kPictureSize);
    // Canvas draws straight into pixels, which the encoder then reads, so the vector must not be
    // resized in between.
    Canvas picture(field::kPictureSize, field::kPictureSize, pixels.data());
    render::composePicture(shown, background, picture);
    return encodePng(pixels.data(), field::kPictureSize, field::kPictureSize);
}

std::string pictureSvg(const session::Model& model, const SvgLayers& shown)
{
    render::SvgPicture picture{.background = shown.background};
    std::string fieldImage;
    if (shown.field != nullptr) {
        // A span of one pointer: the PNG holds the field layer alone, over the background.
        fieldImage = picturePng({&shown.field, 1}, shown.background);
        picture.fieldImagePng = fieldImage;
    }
    // Declared outside the if, like fieldImage and markers, to last until svgDocument has run.
    std::vector<render::ThreadStroke> threads;
    // Tests whether a step is present, not its value.
    if (shown.threads) {
        threads = render::threadStrokes(model.field, *shown.threads, shown.positiveTestCharge);
        picture.threads = threads;
    }
    // Overlays are taken from the model as they stand, so they must be computed beforehand.
    if (shown.fieldLines)
        picture.fieldLines = model.overlays.fieldLines;
    if (shown.equipotentials) {
        picture.equipotentials = model.overlays.equipotentials.lines;
        picture.levelLabels = model.overlays.equipotentials.labels;
    }
    std::vector<render::MarkerItem> markers;
    if (shown.markers) {
        markers = render::markerItems(model.table, *shown.markers);
        picture.markers = markers;
    }
    return render::svgDocument(picture);
}

} // namespace zorvane::exporting
