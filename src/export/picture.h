#pragma once

#include "render/compose.h"
#include "render/markers.h"
#include "render/potentialmap.h"
#include "render/smoothoverlays.h"
#include "render/surface.h"
#include "session/model.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The picture as a file: "Zapisz obraz..." in the windows and zorvane-render's -o
// and --svg make it with these two calls, from the layers they show.
namespace zorvane::exporting {

// The picture as PNG bytes: over `background`, the shown layers bottom to top, by
// the layers' rule (render::compose).
std::string picturePng(std::span<const render::Surface* const> shownBottomUp, render::ColourValue background);
// The whole picture of the shown layers in their one order (render::composePicture),
// smooth overlays among them.
std::string picturePng(const render::PictureStack& shown, render::ColourValue background);
// The same with the potential map's legend over its top right corner.
std::string picturePng(const render::PictureStack& shown, render::ColourValue background,
                       const render::PotentialScale& legend);

// Where the legend lies on a picture of `size` pixels: its top left corner, a margin
// from the top right corner, drawn `scale` times its size.
struct LegendPlace {
    int left = 0;
    int top = 0;
    double scale = 1;
};
LegendPlace legendPlace(int size);

// What the SVG picture shows of each layer.
struct SvgLayers {
    render::ColourValue background = render::kButtonFace;
    const render::Surface* field = nullptr;         // the field image's layer, when shown
    std::optional<std::int32_t> threads;            // the threads' step (skok_nitek), when shown
    bool fieldLines = false;
    bool equipotentials = false;
    bool placedCurves = false;                      // the curves through chosen cells
    std::optional<render::MarkerSettings> markers;  // when shown
    bool positiveTestCharge = false;                // the threads along -F
    std::optional<render::PotentialScale> legend;   // the potential map's, when shown
};

// The picture as an SVG document from the geometry the layers are drawn from: the
// field image as picturePng shows it over the background, the rest as vector
// elements (render::svgDocument).
std::string pictureSvg(const session::Model& model, const SvgLayers& shown);

} // namespace zorvane::exporting
