#pragma once

#include "render/surface.h"

#include <cstdint>
#include <span>
#include <string>

namespace zorvane::cli {

// A picture layer of the command line: pixels 0xFFRRGGBB, row by row (the layout of
// Qt's RGB32 images), white when made. Everything but text is drawn here without Qt,
// so a run that draws no names never loads it; text goes to the TextPainter, which
// draws it exactly as the windows' picture does.
class PictureSurface final : public render::Surface {
public:
    // On `pixels` (width * height, owned by the caller), which it makes white.
    PictureSurface(int width, int height, std::uint32_t* pixels);

    int width() const override { return m_width; }
    int height() const override { return m_height; }
    void fillRect(int left, int top, int right, int bottom, render::ColourValue colour) override;
    void setPixel(int x, int y, render::ColourValue colour) override;
    render::ColourValue pixel(int x, int y) const override;
    // When the text cannot be drawn (the painter could not be loaded) the reason is
    // kept in textError() and the surface is left as it was.
    void textOut(int x, int y, std::string_view utf8) override;

    std::uint32_t* pixels() { return m_pixels; }
    const std::uint32_t* pixels() const { return m_pixels; }
    const std::string& textError() const { return m_textError; }

private:
    int m_width;
    int m_height;
    std::uint32_t* m_pixels;
    std::string m_textError;
};

// The picture as the window shows it (render::compose's rule): over `background`,
// each layer's non-white pixels cover what lies below. Written for these surfaces'
// memory, as it runs once per output picture.
void compose(std::span<const PictureSurface* const> visibleLayersBottomUp, render::ColourValue background,
             PictureSurface& out);

} // namespace zorvane::cli
