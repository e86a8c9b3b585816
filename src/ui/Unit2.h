#pragma once

#include "render/legends.h"
#include "session/session.h"
#include "ui/objectsdocument.h"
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

#include <functional>
#include <memory>
#include <optional>

namespace zorvane::ui {

// The configuration window: the file name and every command (load, compute, draw,
// threads, markers) with their settings, the listing memo and the two legends.
// Each control writes its value into the session when it changes; handlers take
// the core's settings from the session, run the core command and show the error box
// when it fails. Closing the window only hides it.
class Tconf : public QMainWindow, public ControlWindow {
    Q_OBJECT
public:
    // The main window's controls that the core's commands set (mainControls); the
    // picture is the session's view.
    Tconf(session::Session& session, ControlWindow& mainControls);
    ~Tconf() override;

    // Where the core commands write: the widgets of both windows.
    UiControls& controls() { return m_controls; }
    // ControlWindow: the commands, the memo and the sliders the core sets.
    QWidget* controlWidget(platform::Control control) const override;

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
    // The potential map's legend, in the place of the two above while the map is on.
    ImageWidget* leg_pot = nullptr;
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
    QMenu* Przyklady1 = nullptr; // "Przykłady": the ready examples, each opened as a file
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
    QAction* obraz_biezacy = nullptr; // "Obraz na bieżąco": off at start
    QAction* mapa_pot = nullptr; // "Mapa potencjału": "Rysuj" draws the potential map
    QAction* ladunki_zn = nullptr; // "Ładunki ze znakiem": the signed markers

    void FormCreate();
    // True when a file was chosen.
    bool otworzplClick();
    void plik_tKeyPress(int key);
    void plik_tMouseDown();
    void ladujClick();
    // At start: objects kept when the program was stopped with unsaved edits are
    // offered, and restored unsaved when taken; the copy goes either way.
    void offerRecovery();
    void LiczClick();
    void RysujClick();
    void kolor_bClick();
    // What a legend shows, in words, for a screen reader.
    QString legendDescription(bool brightness) const;
    // The potential map's legend for the map last drawn; shown in place of leg1 and
    // leg2 while the map is on.
    void leg_potr();
    void mapa_potClick();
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
    // Loads the example at `path` as "Ładuj plik obiektów" loads a file; saving it
    // then asks for a name first.
    void openExample(const QString& path, const QString& description);
    // The main window's switch "Ładunek próbny dodatni" changed: the picture is drawn
    // again.
    void positiveTestChargeChanged();
    // A setting the picture follows changed (here, or the main window's window
    // sliders): with "Obraz na bieżąco" the picture follows once the events so far
    // are handled.
    void settingChanged();

    // The overlays asked for by the check boxes; without the equipotentials when the
    // step is no number (stepRefused; the error box has said why).
    fieldlines::OverlaySettings overlaySettings(bool& stepRefused);

    // The objects file: its name, its history, saving it.
    ObjectsDocument& document() { return *m_document; }

    // The field at a cell, from the session.
    float natezenie(int x, int y) const { return m_session.natezenie(x, y); }
    float skladowa_x(int x, int y) const { return m_session.skladowa_x(x, y); }
    float skladowa_y(int x, int y) const { return m_session.skladowa_y(x, y); }
    std::int32_t wskaznik(int x, int y) const { return m_session.wskaznik(x, y); }

    // Overlays among many objects are made off the windows' thread; these say
    // whether that is under way, stop it (Esc: the picture stays as it was), and,
    // for tests, wait until it is done and its result applied.
    bool overlaysBusy() const { return m_session.overlaysPending(); }
    void cancelOverlays();
    void finishOverlays();
    // Whether a drag is under way, whose Esc puts the object back.
    void setDragging(std::function<bool()> dragging) { m_dragging = std::move(dragging); }

    // Fits the window to its screen's free area: the controls scroll when they are
    // taller or wider than it.
    void fitScreen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildMenu();
    // "Ładuj plik obiektów": false when nothing was loaded (cancelled or failed).
    bool loadFile();
    void buildOverlayControls(QWidget* client);
    // A folder the user has used (an objects file loaded from it, or a file chosen
    // in it): both file dialogs open there next.
    void useFolder(const QString& folder);
    // Computes the checked overlays that the last computation has not made yet, over
    // its window, for the objects as they stand; false on a refused step.
    // Among many objects they are asked of the background instead, for `use`.
    bool computeOverlays(session::Session::OverlayUse use);
    // Draws the checked overlays and shows their layers; hides the others (but for
    // those still being made, which keep what they show).
    void showOverlays();
    void drawShownOverlays();
    // The background's state changed: a result to apply, the busy panel, Esc.
    void overlaysReady();
    void busyChanged();
    bool positiveTestCharge() const;
    // The caption: the test charge, and whether there are unsaved edits.
    void showTitle();
    // Each control's value into the session, now and whenever it changes; before
    // any handler of that control runs.
    void followValues();
    void followOverlayValues();
    // With "Obraz na bieżąco", a setting's change computes and draws the picture.
    void followLivePicture();
    QTimer m_livePicture;
    template <typename Sender, typename Signal, typename Store>
    void follow(Sender* control, Signal signal, Store store);

    session::Session& m_session;
    UiControls m_controls;
    std::unique_ptr<ObjectsDocument> m_document;
    // The busy panel shows once the background has been at work this long.
    QTimer m_busyDelay;
    QObject* m_escapeWatch = nullptr;
    std::function<bool()> m_dragging;
};

} // namespace zorvane::ui
