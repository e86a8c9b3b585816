// One frame of dragging an object: the object moves a pixel, then the live update
// (computation over the full window, field image, threads, markers) and the
// composition of the layers, on the Qt surfaces the windows draw on.
//   500: examples/random500.txt; 10: its first 10 objects. BM_DragFrameWithOverlays
// adds the field lines (16) and the automatic equipotentials, drawn smooth, as the
// windows make them in each frame of a drag when both are shown.
#include "nullcontrols.h"

#include "objects/editing.h"
#include "objects/loader.h"
#include "qt/qtsurface.h"
#include "fieldlines/potentialgrid.h"
#include "render/compose.h"
#include "render/smoothoverlays.h"
#include "session/liveupdate.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace zorvane;

void dragFrames(benchmark::State& state, bool overlays)
{
    auto model = std::make_unique<session::Model>();
    if (!objects::readObjectsFile(std::string(ZORVANE_EXAMPLES_DIR) + "/random500.txt", model->table).ok())
        std::abort();
    model->table.liczba_ob = static_cast<std::int32_t>(state.range(0));
    model->weights = render::chooseScheme(true);
    field::prepareCompute();

    qt::QtSurface obraz(500, 500);
    qt::QtSurface nitki(500, 500);
    qt::QtSurface obiekty_i(500, 500);
    qt::QtSurface picture(500, 500);
    const render::Surface* layers[] = {&obraz, &nitki, &obiekty_i};
    session::LiveSettings settings;
    settings.draw.mnoz = 2000;
    settings.fieldComputed = true;
    settings.threadsShown = true;
    settings.dragging = true;
    settings.overlays = {.fieldLines = overlays, .equipotentials = overlays};
    render::OverlayLayer lines(500, 500);
    render::OverlayLayer levels(500, 500);
    bench::NullControls controls;

    objects::Tobiekt dragged = model->table.obiekty[0];
    for (auto _ : state) {
        dragged.x = dragged.x == 250 ? 251 : 250;
        objects::replaceObject(model->table, 0, dragged);
        (void)session::liveUpdate(*model, {obraz, nitki, obiekty_i, &lines, &levels}, settings, controls);
        render::compose(layers, render::kButtonFace, picture);
        if (overlays) {
            render::composeOver(lines, picture);
            render::composeOver(levels, picture);
        }
        benchmark::DoNotOptimize(picture.pixel(250, 250));
    }
}
void BM_DragFrame(benchmark::State& state)
{
    dragFrames(state, false);
}
void BM_DragFrameWithOverlays(benchmark::State& state)
{
    fieldlines::prepareGrids();
    dragFrames(state, true);
}
BENCHMARK(BM_DragFrame)->Arg(500)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DragFrameWithOverlays)->Arg(500)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
BENCHMARK_MAIN();
