#include "render/compose.h"

#include <algorithm>
#include <vector>

namespace zorvane::render {

void compose(std::span<const Surface* const> visibleLayersBottomUp, ColourValue background, Surface& out)
{
    const auto width = static_cast<std::size_t>(out.width());
    std::vector<ColourValue> row(width);
    std::vector<ColourValue> layerRow(width);
    for (int y = 0; y < out.height(); ++y) {
        std::fill(row.begin(), row.end(), shown(background));
        for (const Surface* layer : visibleLayersBottomUp) {
            layer->readRow(y, layerRow);
            for (std::size_t x = 0; x < width; ++x) {
                if (layerRow[x] != kWhite)
                    row[x] = layerRow[x];
            }
        }
        out.setRow(y, row);
    }
}

} // namespace zorvane::render
