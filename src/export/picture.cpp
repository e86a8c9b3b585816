#include "export/picture.h"

#include "export/pngencoder.h"
#include "field/fieldstate.h"
#include "render/compose.h"
#include "render/pixelsurface.h"
#include "render/svg.h"
#include "render/threads.h"

#include <cmath>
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

LegendPlace legendPlace(int size)
{
    const double scale = size / static_cast<double>(field::kPictureSize);
    const int margin = static_cast<int>(std::lround(6 * scale));
    return {.left = size - margin - static_cast<int>(std::lround(render::kPotentialLegendWidth * scale)),
            .top = margin,
            .scale = scale};
}

std::string picturePng(const render::PictureStack& shown, render::ColourValue background,
                       const render::PotentialScale& legend)
{
    std::vector<std::uint32_t> pixels(std::size_t{field::kPictureSize} * field::kPictureSize);
    Canvas picture(field::kPictureSize, field::kPictureSize, pixels.data());
    render::composePicture(shown, background, picture);
    const LegendPlace place = legendPlace(field::kPictureSize);
    render::drawPotentialLegend(picture, place.left, place.top, place.scale, legend);
    return encodePng(pixels.data(), field::kPictureSize, field::kPictureSize);
}

std::string pictureSvg(const session::Model& model, const SvgLayers& shown)
{
    render::SvgPicture picture{.background = shown.background};
    std::string fieldImage;
    if (shown.field != nullptr) {
        fieldImage = picturePng({&shown.field, 1}, shown.background);
        picture.fieldImagePng = fieldImage;
    }
    std::vector<render::ThreadStroke> threads;
    if (shown.threads) {
        threads = render::threadStrokes(model.field, *shown.threads, shown.positiveTestCharge);
        picture.threads = threads;
    }
    if (shown.fieldLines)
        picture.fieldLines = model.overlays.fieldLines;
    if (shown.equipotentials) {
        picture.equipotentials = model.overlays.equipotentials.lines;
        picture.levelLabels = model.overlays.equipotentials.labels;
    }
    if (shown.placedCurves) {
        picture.placedFieldLines = model.overlays.placedFieldLines;
        picture.placedEquipotentials = model.overlays.placedEquipotentials;
    }
    std::vector<render::MarkerItem> markers;
    if (shown.markers) {
        markers = render::markerItems(model.table, *shown.markers);
        picture.markers = markers;
    }
    // The legend at twice its pixels, so that it stays sharp when the SVG is enlarged.
    std::string legend;
    if (shown.legend) {
        constexpr int kSharp = 2;
        const int width = render::kPotentialLegendWidth * kSharp;
        const int height = render::kPotentialLegendHeight * kSharp;
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
        Canvas canvas(width, height, pixels.data());
        render::drawPotentialLegend(canvas, 0, 0, kSharp, *shown.legend);
        legend = encodePng(pixels.data(), width, height);
        const LegendPlace place = legendPlace(field::kPictureSize);
        picture.legendPng = legend;
        picture.legendX = place.left;
        picture.legendY = place.top;
        picture.legendWidth = render::kPotentialLegendWidth;
        picture.legendHeight = render::kPotentialLegendHeight;
    }
    return render::svgDocument(picture);
}

} // namespace zorvane::exporting
