#include "session/session.h"

#include "fieldlines/fieldlines.h"
#include "fieldlines/sources.h"
#include "session/equipotentialstep.h"
#include "session/liveupdate.h"

#include <algorithm>
#include <limits>

namespace zorvane::session {

Session::Session() : m_model(std::make_unique<Model>()) {}

double Session::potentialAt(int x, int y)
{
    if (!m_overlays.fieldComputed())
        return std::numeric_limits<double>::quiet_NaN();
    const fieldlines::Window window{m_values.bndx, m_values.bndy};
    const auto objects = m_model->table.inUse();
    // Made again only when the objects or the window changed since.
    if (!m_potential || window.bndx != m_potentialWindow.bndx || window.bndy != m_potentialWindow.bndy ||
        !std::equal(objects.begin(), objects.end(), m_potentialObjects.begin(), m_potentialObjects.end())) {
        if (!m_potential)
            m_potential = std::make_unique<fieldlines::PotentialGrid>();
        m_potential->compute(fieldlines::Sources(objects), window);
        m_potentialObjects.assign(objects.begin(), objects.end());
        m_potentialWindow = window;
    }
    if (x < 0 || y < 0 || x >= fieldlines::PotentialGrid::kSize || y >= fieldlines::PotentialGrid::kSize)
        return std::numeric_limits<double>::quiet_NaN();
    return m_potential->at(x, y);
}

field::ComputeSettings Session::computeSettings() const
{
    return {.bndx = m_values.bndx, .bndy = m_values.bndy, .kolornamin = m_values.kolornamin};
}

render::DrawSettings Session::drawSettings() const
{
    return {.bndx = m_values.bndx,
            .bndy = m_values.bndy,
            .lux = m_values.lux,
            .mnoz = m_values.mnoz,
            .silatla = m_values.silatla,
            .nitki_ch = m_values.nitki_ch,
            .positiveTestCharge = m_values.positiveTestCharge};
}

render::ThreadSettings Session::threadSettings() const
{
    return {.bndx = m_values.bndx,
            .bndy = m_values.bndy,
            .skok_nitek = m_values.skok_nitek,
            .positiveTestCharge = m_values.positiveTestCharge};
}

render::MarkerSettings Session::markerSettings() const
{
    return {.Kropki1 = m_values.Kropki1, .Nazwy1 = m_values.Nazwy1};
}

fieldlines::OverlaySettings Session::overlayRequest(bool fieldLines, bool equipotentials, bool& valid) const
{
    fieldlines::OverlaySettings settings;
    settings.fieldLines = fieldLines;
    settings.lines.n = m_values.ile_linii;
    settings.equipotentials = equipotentials;
    valid = true;
    if (!m_values.krok_ekwi.empty()) {
        // Either decimal separator: the box's users write their locale's.
        settings.levels.step = parseEquipotentialStep(m_values.krok_ekwi, true);
        valid = settings.levels.step.has_value();
    }
    return settings;
}

platform::Status Session::completeOverlays(const fieldlines::OverlaySettings& asked)
{
    const bool hadLines = m_overlays.haveLines();
    platform::Status made = m_overlays.complete(*m_model, asked);
    if (!hadLines && m_overlays.haveLines())
        m_linesReversed = false; // made just now, along F
    return made;
}

Session::DrawnOverlays Session::drawOverlays()
{
    if (m_overlays.haveLines() && m_linesReversed != m_values.positiveTestCharge) {
        fieldlines::reverseFieldLines(m_model->overlays.fieldLines);
        m_linesReversed = m_values.positiveTestCharge;
    }
    DrawnOverlays drawn;
    if (m_values.linie_pola && m_overlays.haveLines()) {
        render::drawFieldLinesSmooth(m_linesLayer, m_model->overlays.fieldLines);
        drawn.fieldLines = true;
    }
    if (m_values.ekwipot && m_overlays.haveLevels()) {
        render::drawEquipotentialsSmooth(m_levelsLayer, m_model->overlays.equipotentials);
        drawn.equipotentials = true;
    }
    return drawn;
}

platform::Status Session::liveUpdate(bool dragging)
{
    PictureView& view = *m_view;
    LiveSettings settings{.compute = computeSettings(),
                          .draw = drawSettings(),
                          .threads = threadSettings(),
                          .markers = markerSettings(),
                          .fieldComputed = m_overlays.fieldComputed(),
                          .threadsShown = view.threadsShown(),
                          .overlays = {},
                          .dragging = dragging};
    bool stepValid = true;
    settings.overlays = overlayRequest(view.fieldLinesShown(), view.equipotentialsShown(), stepValid);
    settings.overlays.equipotentials = settings.overlays.equipotentials && stepValid;
    const platform::Status drawn =
        session::liveUpdate(*m_model,
                            {view.fieldLayer(), view.threadsLayer(), view.markersLayer(), &m_linesLayer, &m_levelsLayer},
                            settings, *m_controls);
    m_overlays.liveUpdated(settings, drawn.ok());
    if (drawn.ok() && settings.overlays.fieldLines) {
        m_linesReversed = settings.draw.positiveTestCharge;
        view.showFieldLines(m_linesLayer);
    }
    if (drawn.ok() && settings.overlays.equipotentials)
        view.showEquipotentials(m_levelsLayer);
    return drawn;
}

} // namespace zorvane::session
