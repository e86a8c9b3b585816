#pragma once

#include "fieldlines/potentialgrid.h"
#include "render/legends.h"
#include "session/backgroundoverlays.h"
#include "session/liveupdate.h"
#include "session/overlaycache.h"
#include "ui/objecteditor.h"
#include "session/model.h"
#include "ui/uicontrols.h"
#include "ui/dialogs.h"
#include "ui/picturewidget.h"
#include "ui/widgets.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

namespace zorvane::ui {

class Tmain_w;

// The configuration window: the file name and every command (load, compute, draw,
// threads, markers) with their settings, the listing memo and the two legends.
// Handlers read their controls into the core's settings, run the core command and
// show the error box when it fails. Closing the window only hides it.
class Tconf : public QMainWindow {
    Q_OBJECT
public:
    Tconf(session::Model& model, Tmain_w& main_w);

    // Where the core commands write: the widgets of both windows.
    UiControls& controls() { return m_controls; }

    QLineEdit* plik_t = nullptr;
    QPushButton* otworzpl = nullptr;
    EnterButton* laduj = nullptr;
    Bevel* Bevel1 = nullptr;
    EnterButton* Licz = nullptr;
    Bevel* Bevel2 = nullptr;
    EnterButton* Rysuj = nullptr;
    SpinEdit* skok_nitek = nullptr;
    EnterButton* rys_nit = nullptr;
    EnterButton* hide_nitki = nullptr;
    EnterButton* pok_ob = nullptr;
    QCheckBox* kolor_b = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    SpinEdit* kolornamin = nullptr;
    Slider* lux = nullptr;
    Slider* mnoz = nullptr;
    Slider* poziom_step = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    Slider* silatla = nullptr;
    QPlainTextEdit* Memo = nullptr;
    ImageWidget* leg1 = nullptr;
    ImageWidget* leg2 = nullptr;
    // Field lines and equipotentials, below the memo; off at start and outside the
    // Tab order, which the commands above keep to themselves.
    QGroupBox* GroupBox3 = nullptr;
    QCheckBox* linie_pola = nullptr;
    SpinEdit* ile_linii = nullptr; // N: the lines of the strongest object
    QCheckBox* ekwipot = nullptr;
    QLineEdit* krok_ekwi = nullptr; // the potential step; empty: automatic
    QFileDialog* Open = nullptr;
    QFileDialog* Save = nullptr; // "Zapisz jako..."

    QMenuBar* MainMenu1 = nullptr;
    QMenu* Plik1 = nullptr;
    QAction* Nowy1 = nullptr;   // "Nowy": no objects, after asking about unsaved edits
    QAction* Otworz1 = nullptr; // "Otwórz plik obiektów...": "^", then "Ładuj plik obiektów"
    QAction* Zapisz1 = nullptr;
    QAction* Zapiszjako1 = nullptr;
    QAction* N2 = nullptr;
    QAction* Zapiszobraz1 = nullptr;
    QAction* Eksportujpole1 = nullptr;
    QMenu* Edycja1 = nullptr;
    QAction* Cofnij1 = nullptr;
    QAction* Ponow1 = nullptr;
    QMenu* Opcje1 = nullptr;
    QMenu* pok_ob_m = nullptr;
    QAction* Auto1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Kropki1 = nullptr;
    QAction* Nazwy1 = nullptr;
    QAction* nitki_ch = nullptr;

    void FormCreate();
    // True when a file was chosen.
    bool otworzplClick();
    void plik_tKeyPress(int key);
    void plik_tMouseDown();
    void ladujClick();
    void LiczClick();
    void RysujClick();
    void kolor_bClick();
    void leg1r();
    void leg2r();
    void luxChange();
    void silatlaChange();
    // Redraws the legends that depend on what changed.
    void redrawLegends(render::LegendChange change);
    void rys_nitClick();
    void hide_nitkiClick();
    void pok_obClick();
    void linie_polaClick();
    void ekwipotClick();
    void Zapiszobraz1Click();
    void Eksportujpole1Click();
    void Nowy1Click();
    void Otworz1Click();

    // The settings every drawing command reads from the controls, gathered once.
    field::ComputeSettings computeSettings() const;
    render::DrawSettings drawSettings() const;
    render::ThreadSettings threadSettings() const;
    render::MarkerSettings markerSettings() const;
    // The overlays asked for by the check boxes; without the equipotentials when the
    // step is no number (stepRefused; the error box has said why).
    fieldlines::OverlaySettings overlaySettings(bool& stepRefused);
    // Brings the picture up to date with the objects after an edit.
    void liveUpdate(bool dragging);

    // Overlays among many objects are made off the windows' thread; these say
    // whether that is under way, stop it (Esc: the picture stays as it was), and,
    // for tests, wait until it is done and its result applied.
    bool overlaysBusy() const { return m_background.pending(); }
    void cancelOverlays();
    void finishOverlays();

    ObjectEditor& editor() { return m_editor; }
    const session::Model& model() const { return m_model; }

    float natezenie(int x, int y) const { return m_model.field.natezenie(x, y); }
    float skladowa_x(int x, int y) const { return m_model.field.skladowa_x(x, y); }
    float skladowa_y(int x, int y) const { return m_model.field.skladowa_y(x, y); }
    std::int32_t wskaznik(int x, int y) const { return m_model.field.wskaznik(x, y, poziom_step->value()); }
    // The potential at the cell as zorvane-render's --potential-npy writes it, for the
    // objects as they stand over the window sliders' window: NaN at an object's
    // cell, outside that window and before "Licz" has run since the last load.
    double potentialAt(int x, int y);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildMenu();
    void buildOverlayControls(QWidget* client);
    // What a result made off the windows' thread is for: kept for later ("Licz"),
    // drawn into the layers on show (a live update), or drawn and shown ("Rysuj" and
    // the check boxes).
    enum class OverlayUse { Keep, Live, Show };
    // Computes the checked overlays that the last computation has not made yet, over
    // its window, for the objects as they stand; false on a refused step. Among many
    // objects they are asked of the background instead, for `use`.
    bool computeOverlays(OverlayUse use);
    // Draws the checked overlays and shows their layers; hides the others.
    void showOverlays();
    // `drawn`: a result from the background whose drawn layers serve.
    void drawShownOverlays(session::OverlayResult* drawn = nullptr);
    void requestOverlays(const fieldlines::OverlaySettings& asked, OverlayUse use, bool dragging);
    // A result came from the background: applied when it is still current.
    void overlaysReady();
    void busyChanged();
    // The switch "Ładunek próbny dodatni" changed: the picture is drawn again.
    void positiveTestChargeChanged();
    bool positiveTestCharge() const;
    // The step typed for the equipotentials, none when the box is empty (automatic);
    // `valid` tells whether the text is a number at all.
    std::optional<double> typedStep(bool& valid) const;
    // The overlays asked for, with the line count and the step as the boxes hold them;
    // valid: whether the step box holds an automatic step or a number.
    fieldlines::OverlaySettings overlayRequest(bool fieldLines, bool equipotentials, bool& valid) const;

    session::Model& m_model;
    Tmain_w& m_main;
    UiControls m_controls;
    // "Licz" has run since the last load (from then on edits recompute the field),
    // and which overlays model.overlays holds for the present objects.
    session::OverlayCache m_overlays;
    // The overlays as drawn smooth, what their layers show and the picture saves.
    render::OverlayLayer m_linesLayer{500, 500};
    render::OverlayLayer m_levelsLayer{500, 500};
    // Whether model.overlays' field lines run along -F.
    bool m_linesReversed = false;
    // The probe's potential and what it was computed for.
    std::unique_ptr<fieldlines::PotentialGrid> m_potential;
    std::vector<objects::Tobiekt> m_potentialObjects;
    fieldlines::Window m_potentialWindow{-1, -1};
    ObjectEditor m_editor;
    OverlayUse m_overlayUse = OverlayUse::Keep;
    // The busy panel shows once the background has been at work this long.
    QTimer m_busyDelay;
    QObject* m_escapeWatch = nullptr;
    // Last: its thread stops before anything it reports to goes.
    session::BackgroundOverlays m_background;
};

} // namespace zorvane::ui
