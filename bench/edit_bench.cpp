// One frame of dragging an object: the object moves a pixel, then the live update
// (computation over the full window, field image, threads, markers) and the
// composition of the layers, on the Qt surfaces the windows draw on.
//   500: examples/random500.txt; 10: its first 10 objects.
#include "nullcontrols.h"

#include "objects/editing.h"
#include "objects/loader.h"
#include "qt/qtsurface.h"
#include "render/compose.h"
#include "session/liveupdate.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace zorvane;

void BM_DragFrame(benchmark::State& state)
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
    bench::NullControls controls;

    objects::Tobiekt dragged = model->table.obiekty[0];
    for (auto _ : state) {
        dragged.x = dragged.x == 250 ? 251 : 250;
        objects::replaceObject(model->table, 0, dragged);
        (void)session::liveUpdate(*model, {obraz, nitki, obiekty_i}, settings, controls);
        render::compose(layers, render::kButtonFace, picture);
        benchmark::DoNotOptimize(picture.pixel(250, 250));
    }
}
BENCHMARK(BM_DragFrame)->Arg(500)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
BENCHMARK_MAIN();
