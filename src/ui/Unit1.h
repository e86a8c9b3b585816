#pragma once

#include "session/readout.h"
#include "session/session.h"
#include "ui/dialogs.h"
#include "ui/picturewidget.h"
#include "ui/uicontrols.h"
#include "ui/widgets.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>

#include <functional>
#include <optional>
#include <string>

namespace zorvane::ui {

class ObjectsDocument;

// The configuration window as the main window meets it: shown from the menu, its
// objects file asked about before the program ends, and its "Rysuj" clicked by a
// double click on the picture.
struct ConfWindow {
    QWidget* window = nullptr;
    ObjectsDocument* document = nullptr;
    std::function<void()> draw;
};

// "Przyciągaj do siatki": faint lines every step cells over the picture, a widget of
// their own above the layers, so no saved picture has them. The pointer goes through.
class GridLines : public QWidget {
public:
    explicit GridLines(QWidget* parent);
    void setStep(std::int32_t step); // 0: hidden

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::int32_t m_step = 0;
};

// The main window: the picture's three layers (field image, threads, markers) with
// the navigator shapes above them, the window sliders, the progress bars, the level
// bar and the readout's decimals; its menu ends the program, shows the settings
// window and carries two status displays. Closing it ends the program. The readout
// reads the field from the session; the session draws a live update on this
// window's layers (session::PictureView).
class Tmain_w : public QMainWindow, public session::PictureView, public ControlWindow {
    Q_OBJECT
public:
    explicit Tmain_w(session::Session& session);

    // The configuration window, made after this one.
    void setConf(ConfWindow conf) { m_conf = std::move(conf); }

    // ControlWindow: the progress bars, the layers and the sizes' menu item.
    QWidget* controlWidget(platform::Control control) const override;
    bool showCaption(platform::Control control, const QString& caption) override;

    static constexpr int rozmiar = field::kPictureSize;

    // Controls, in creation order (later ones lie above earlier ones).
    ImageWidget* obraz = nullptr;
    ImageWidget* nitki = nullptr;
    ImageWidget* linie_pola_i = nullptr; // field lines
    ImageWidget* ekwipot_i = nullptr;    // equipotentials
    ImageWidget* obiekty_i = nullptr;
    GridLines* siatka_i = nullptr; // the snap grid's lines, while it is on
    Shape* nav = nullptr;
    Shape* nav_base = nullptr;
    Slider* bndx = nullptr;
    Slider* bndy = nullptr;
    QCheckBox* synchr = nullptr;
    QProgressBar* p1 = nullptr;
    QProgressBar* p2 = nullptr;
    QProgressBar* poziom = nullptr;
    SpinEdit* fl_s = nullptr;

    QMenuBar* MainMenu1 = nullptr;
    QMenu* Program1 = nullptr;
    QAction* Pokaoknoustawie1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Koniec1 = nullptr;
    QMenu* Opcje = nullptr;
    QAction* poziom_v = nullptr;
    QAction* Navigator1 = nullptr;
    // "Ładunek próbny dodatni": every direction shown is the force on a positive
    // test charge, -F. Off at start.
    QAction* dodatni_v = nullptr;
    // "Sonda": Fx, Fy, |F| and the potential at the pointer in a status line, and
    // after a click on the picture the potential difference to that point. Off at
    // start.
    QAction* sonda_v = nullptr;
    // "Przyciągaj do siatki": off, or a step of 5, 10 or 25 cells, for drags, key
    // moves and new objects. Off at start.
    QMenu* siatka_m = nullptr;
    QLabel* sonda_l = nullptr;
    // Over the picture while the overlays are being made for longer than a moment:
    // what is being done and that Esc stops it. Made when first needed.
    QLabel* liczenie_l = nullptr;
    QProgressBar* liczenie_p = nullptr;
    QAction* size_m = nullptr;
    QAction* XY1 = nullptr;

    // The readout's magnitude pattern: "0." and one "#" per decimal.
    std::string format_nat;
    // The decimal separator of the user's regional settings.
    QString decimalSeparator() const { return m_decimalSeparator; }

    void FormCreate();
    void bndxChange();
    void bndyChange();
    void fl_sChange();
    void poziom_vClick();
    void Navigator1Click();
    void Pokaoknoustawie1Click();
    void Koniec1Click();
    void obiekty_iDblClick();
    // A mouse move over the markers layer, onto the picture's pixel (X, Y).
    void obrazMouseMove(int X, int Y);
    // The probe's line for the cell (X, Y).
    QString probeText(int X, int Y);
    // The title's readout and the probe's line read again for the cell they show,
    // after the objects or the field changed under a pointer that kept still.
    void readoutAgain();

    // The picture's pixel that the screen pixel under the pointer shows, when that
    // screen pixel shows the markers layer (not a navigator shape, nor the window
    // around the picture); windowPosition is the pointer's position in this window.
    // The screen pixel's centre decides, at any screen scale, as it decides what the
    // scaled picture and the controls show there.
    std::optional<session::Cell> pictureCell(QPointF windowPosition) const;
    // The same picture pixel wherever the pointer is, held to the picture: a drag
    // goes on outside it.
    session::Cell heldPictureCell(QPointF windowPosition) const;
    // Where the picture's cell lies on the markers layer, in its logical pixels.
    QPoint cellOnLayer(session::Cell cell) const;
    // The picture's size on the screen, in logical pixels: rozmiar, or smaller on a
    // screen the window would not fit (each picture pixel then one screen pixel).
    int shownPictureSize() const { return m_shownSize; }
    // Shows the picture at the size that lets the window fit its screen's free area.
    void fitScreen();

    // session::PictureView: the layers a live update draws on.
    render::Surface& fieldLayer() override;
    render::Surface& threadsLayer() override;
    render::Surface& markersLayer() override;
    void showFieldLines(const render::OverlayLayer& layer) override { linie_pola_i->showOverlay(layer); }
    void showEquipotentials(const render::OverlayLayer& layer) override { ekwipot_i->showOverlay(layer); }
    void layerShown(session::Layer layer, bool shown) override;
    void showBusy(bool shown) override;
    bool busyShown() const override { return liczenie_l != nullptr && liczenie_l->isVisible(); }

signals:
    // The picture's layers were placed again (fitScreen).
    void pictureLaidOut();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The centre of the screen pixel under the pointer, in the client area's logical
    // pixels.
    QPointF screenPixelCentre(QPointF windowPosition) const;
    void sonda_vClick();
    // The point a click fixed for the potential difference.
    std::optional<session::Cell> m_probeFixed;
    // The cell the title's readout was last shown for.
    std::optional<session::Cell> m_readoutCell;
    void buildControls();
    void buildMenu();
    // Places the picture's layers and the controls around them for a picture shown
    // `shown` logical pixels wide.
    void layOut(int shown);
    int m_shownSize = rozmiar;
    // The pointer events over the picture, from the markers layer and, for screen
    // pixels that Qt's rounding hands to the window around it, from there.
    void pointerMoved(QPointF windowPosition);
    void pointerDoubleClicked(QPointF windowPosition);

    session::Session& m_session;
    ConfWindow m_conf;
    QString m_decimalSeparator;
};

} // namespace zorvane::ui
