#include "session/session.h"

#include "fieldlines/fieldlines.h"
#include "fieldlines/sources.h"
#include "session/fieldpicture.h"
#include "session/liveupdate.h"
#include "session/snapgrid.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace zorvane::session {

Session::Session()
    : m_model(std::make_unique<Model>()), m_background([this] {
          // The callback runs with the mutex held, so it must not call onOverlaysChanged() or
          // requestOverlays() itself: both lock the same non-recursive mutex.
          const std::lock_guard lock(m_notifyMutex);
          if (m_notify)
              m_notify();
      })
{
}

void Session::onOverlaysChanged(std::function<void()> notify)
{
    // Waits for a call in progress to end, so once this returns the former callback is neither
    // running nor called again, and what it refers to can go.
    const std::lock_guard lock(m_notifyMutex);
    m_notify = std::move(notify);
}

void Session::requestOverlays(const fieldlines::OverlaySettings& asked, OverlayUse use, bool dragging)
{
    const auto objects = m_model->table.inUse();
    OverlayJob job{.objects = {objects.begin(), objects.end()},
                   .window = m_overlays.window(),
                   .settings = asked,
                   .reversed = m_values.positiveTestCharge,
                   .inPassing = dragging};
    m_overlayUse = use;
    (void)m_background.request(std::move(job), dragging);
    const std::lock_guard lock(m_notifyMutex);
    if (m_notify)
        m_notify();
}

void Session::dragBegins()
{
    if (!m_background.pending())
        return;
    m_background.cancel();
    const std::lock_guard lock(m_notifyMutex);
    if (m_notify)
        m_notify();
}

Session::TakenOverlays Session::takeOverlays()
{
    TakenOverlays taken;
    std::optional<OverlayResult> result = m_background.take();
    if (!result)
        return taken;
    if (result->job.inPassing)
        m_budget.overlaysMade(result->job.objects.size(), result->finished - result->started);
    const auto objects = m_model->table.inUse();
    const fieldlines::Window window = m_overlays.window();
    // A drag's frame is shown, never kept: the release asks for the full computation.
    const bool current = !result->job.inPassing && result->id == m_background.latest() && m_overlays.fieldComputed() &&
                         result->job.window.bndx == window.bndx && result->job.window.bndy == window.bndy &&
                         std::equal(objects.begin(), objects.end(), result->job.objects.begin(),
                                    result->job.objects.end());
    // The layers as the background drew them, onto the layers on show.
    const auto showDrawn = [this](OverlayResult& r) {
        if (r.linesLayer && layerShown(Layer::FieldLines)) {
            m_linesLayer = std::move(*r.linesLayer);
            m_view->showFieldLines(m_linesLayer);
        }
        if (r.levelsLayer && layerShown(Layer::Equipotentials)) {
            m_levelsLayer = std::move(*r.levelsLayer);
            m_view->showEquipotentials(m_levelsLayer);
        }
    };
    if (!current) {
        // A drag's frame: shown in passing, kept nowhere.
        if (m_overlayUse == OverlayUse::Live && result->job.reversed == m_values.positiveTestCharge)
            showDrawn(*result);
        return taken;
    }
    m_overlays.store(*m_model, result->made, std::move(result->overlays), m_overlayUse == OverlayUse::Live);
    if (result->made.fieldLines)
        m_linesReversed = result->job.reversed;
    switch (m_overlayUse) {
    case OverlayUse::Keep: taken.status = result->status; break;
    case OverlayUse::Live: showDrawn(*result); break; // the layers' visibility stays
    case OverlayUse::Show:
        taken.status = result->status;
        taken.show = true;
        if (result->linesLayer) {
            m_linesLayer = std::move(*result->linesLayer);
            m_linesLayerFresh = true;
        }
        if (result->levelsLayer) {
            m_levelsLayer = std::move(*result->levelsLayer);
            m_levelsLayerFresh = true;
        }
        break;
    }
    return taken;
}

const fieldlines::PotentialGrid& Session::currentPotential()
{
    const fieldlines::Window window{m_values.bndx, m_values.bndy};
    const auto objects = m_model->table.inUse();
    if (!m_potential || window.bndx != m_potentialWindow.bndx || window.bndy != m_potentialWindow.bndy ||
        !std::equal(objects.begin(), objects.end(), m_potentialObjects.begin(), m_potentialObjects.end())) {
        if (!m_potential)
            m_potential = std::make_unique<fieldlines::PotentialGrid>();
        m_potential->compute(fieldlines::Sources(objects), window);
        m_potentialObjects.assign(objects.begin(), objects.end());
        m_potentialWindow = window;
    }
    return *m_potential;
}

double Session::potentialAt(int x, int y)
{
    if (!m_overlays.fieldComputed())
        return std::numeric_limits<double>::quiet_NaN();
    const fieldlines::PotentialGrid& potential = currentPotential();
    if (x < 0 || y < 0 || x >= fieldlines::PotentialGrid::kSize || y >= fieldlines::PotentialGrid::kSize)
        return std::numeric_limits<double>::quiet_NaN();
    return potential.at(x, y);
}

fieldlines::OverlaySettings Session::overlayRequest(bool fieldLines, bool equipotentials, bool& valid) const
{
    fieldlines::OverlaySettings asked = m_values.overlays(fieldLines, equipotentials, valid);
    keepLabelsClear(asked, m_model->table, m_values.markers());
    return asked;
}

void Session::drawField(render::Surface& obraz)
{
    // Before "Licz" the map has nothing to show but what draw() shows of an empty grid.
    const fieldlines::PotentialGrid* potential =
        m_values.potentialMap && m_overlays.fieldComputed() ? &currentPotential() : nullptr;
    drawFieldImage(*m_model, obraz, drawSettings(), potential, *m_controls);
}

platform::Status Session::completeOverlays(const fieldlines::OverlaySettings& asked, OverlayUse use)
{
    const fieldlines::OverlaySettings missing = m_overlays.missing(asked);
    // Only what is missing counts, so overlays already held never start a background job, however
    // many objects there are.
    if ((missing.fieldLines || missing.equipotentials) && !overlaysInFrame(m_model->table.inUse().size())) {
        requestOverlays(missing, use, false);
        return platform::Status::success();
    }
    // The flag is compared before and after because the status cannot tell whether lines were
    // made: complete() may report a refused step and still have added them.
    const bool hadLines = m_overlays.haveLines();
    platform::Status made = m_overlays.complete(*m_model, asked);
    if (!hadLines && m_overlays.haveLines())
        m_linesReversed = false; // made just now, along F
    return made;
}

Session::DrawnOverlays Session::drawOverlays()
{
    // Lines made along F and then asked for along -F are turned in place, without computing them
    // again. A layer drawn by the background shows the old direction, so it loses its fresh mark
    // and is redrawn below.
    if (m_overlays.haveLines() && m_linesReversed != m_values.positiveTestCharge) {
        fieldlines::reverseFieldLines(m_model->overlays.fieldLines);
        m_linesReversed = m_values.positiveTestCharge;
        m_linesLayerFresh = false;
    }
    DrawnOverlays drawn;
    if (m_values.linie_pola && m_overlays.haveLines()) {
        if (!m_linesLayerFresh)
            render::drawFieldLinesSmooth(m_linesLayer, m_model->overlays.fieldLines);
        drawn.fieldLines = true;
    }
    if (m_values.ekwipot && m_overlays.haveLevels()) {
        if (!m_levelsLayerFresh)
            render::drawEquipotentialsSmooth(m_levelsLayer, m_model->overlays.equipotentials);
        drawn.equipotentials = true;
    }
    // The fresh marks last for one call, used or not; later the model may change, and a layer
    // still marked would be shown without being redrawn.
    m_linesLayerFresh = false;
    m_levelsLayerFresh = false;
    return drawn;
}

void Session::computeAlways()
{
    const fieldlines::Window window{.bndx = m_values.bndx, .bndy = m_values.bndy};
    if (m_values.obraz_biezacy && (!m_overlays.fieldComputed() || m_overlays.window().bndx != window.bndx ||
                                   m_overlays.window().bndy != window.bndy))
        m_overlays.computed(window);
}

platform::Status Session::showNewObjects()
{
    m_overlays.loaded();
    m_overlays.changed();
    if (m_pictureDrawn)
        m_overlays.computed({.bndx = m_values.bndx, .bndy = m_values.bndy});
    return liveUpdate(false);
}

void Session::attach(PictureView& view)
{
    m_view = &view;
    for (int k = 0; k < kLayerCount; ++k)
        m_view->layerShown(static_cast<Layer>(k), m_shown[static_cast<std::size_t>(k)]);
}

void Session::showLayer(Layer layer, bool shown)
{
    m_shown[static_cast<std::size_t>(layer)] = shown;
    if (m_view != nullptr)
        m_view->layerShown(layer, shown);
}

platform::Status Session::liveUpdate(bool dragging)
{
    computeAlways();
    PictureView& view = *m_view;
    LiveSettings settings{.compute = computeSettings(),
                          .draw = drawSettings(),
                          .threads = threadSettings(),
                          .markers = markerSettings(),
                          .fieldComputed = m_overlays.fieldComputed(),
                          .threadsShown = layerShown(Layer::Threads),
                          .overlays = {},
                          .dragging = dragging};
    if (m_values.potentialMap && settings.fieldComputed)
        settings.potential = &currentPotential();
    bool stepValid = true;
    settings.overlays = overlayRequest(layerShown(Layer::FieldLines), layerShown(Layer::Equipotentials), stepValid);
    settings.overlays.equipotentials = settings.overlays.equipotentials && stepValid;
    const std::size_t objects = m_model->table.inUse().size();
    const bool measured = dragging && m_fitOverlays && settings.fieldComputed &&
                          (settings.overlays.fieldLines || settings.overlays.equipotentials);
    settings.overlaysInBackground = settings.fieldComputed &&
                                    (settings.overlays.fieldLines || settings.overlays.equipotentials) &&
                                    !(measured ? m_budget.overlaysInFrame(objects) : overlaysInFrame(objects));
    const auto began = std::chrono::steady_clock::now();
    const platform::Status drawn =
        session::liveUpdate(*m_model,
                            {view.fieldLayer(), view.threadsLayer(), view.markersLayer(), &m_linesLayer, &m_levelsLayer},
                            settings, *m_controls);
    if (measured)
        m_budget.frameMade(objects, std::chrono::steady_clock::now() - began, !settings.overlaysInBackground);
    m_overlays.liveUpdated(settings, drawn.ok());
    m_pictureDrawn = m_pictureDrawn || settings.fieldComputed;
    if (settings.overlaysInBackground) {
        requestOverlays(settings.overlays, OverlayUse::Live, dragging);
        return drawn;
    }
    // What the background was making is for objects that are no more.
    if (m_background.pending())
        cancelOverlays();
    if (drawn.ok() && settings.overlays.fieldLines) {
        m_linesReversed = settings.draw.positiveTestCharge;
        view.showFieldLines(m_linesLayer);
    }
    if (drawn.ok() && settings.overlays.equipotentials)
        view.showEquipotentials(m_levelsLayer);
    return drawn;
}

void Session::edited(bool dragging)
{
    (void)liveUpdate(dragging);
    if (m_edited)
        m_edited();
}

platform::Status Session::edit(const Edit& edit, bool joins)
{
    const std::uint64_t revision = m_history.revision();
    platform::Status made = m_history.make(m_model->table, edit, joins);
    if (m_history.revision() != revision)
        edited(false);
    return made;
}

void Session::undo()
{
    if (m_history.undo(m_model->table))
        edited(false);
}

void Session::redo()
{
    if (m_history.redo(m_model->table))
        edited(false);
}

void Session::beginMove(std::size_t index, bool joins)
{
    m_history.beginMove(m_model->table, index, joins);
}

bool Session::moveTo(Cell cell)
{
    cell = snapped(cell, m_values.siatka);
    if (!m_history.moveTo(m_model->table, cell.x, cell.y))
        return false;
    edited(true);
    return true;
}

bool Session::finishMove(std::optional<Cell> last)
{
    if (!m_history.moving())
        return false;
    if (last) {
        const Cell cell = snapped(*last, m_values.siatka);
        (void)m_history.moveTo(m_model->table, cell.x, cell.y);
    }
    const std::uint64_t revision = m_history.revision();
    m_history.finishMove(m_model->table);
    edited(false);
    return m_history.revision() != revision;
}

void Session::cancelMove()
{
    if (!m_history.moving())
        return;
    m_history.cancelMove(m_model->table);
    edited(false);
}

} // namespace zorvane::session
