#include "ui/Unit1.h"

#include "objects/editing.h"
#include "platform/natformat.h"
#include "platform/textcodec.h"
#include "ui/objectsdocument.h"
#include "ui/accessibility.h"
#include "ui/appinfo.h"
#include "session/snapgrid.h"
#include "ui/screenpixel.h"

#include <QAccessible>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <QLayout>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>

#include <algorithm>
#include <cmath>
#include <string>

namespace zorvane::ui {

GridLines::GridLines(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void GridLines::setStep(std::int32_t step)
{
    m_step = step;
    setVisible(step > 0);
    update();
}

void GridLines::paintEvent(QPaintEvent*)
{
    // Faint on any colour of the field: grey at a fifth of full strength.
    QPainter painter(this);
    painter.setPen(QPen(QColor(128, 128, 128, 64), 0));
    for (int v = 0; v < width(); v += m_step)
        painter.drawLine(v, 0, v, height() - 1);
    for (int v = 0; v < height(); v += m_step)
        painter.drawLine(0, v, width() - 1, v);
}

namespace {
// Sky blue, 0xF0CAA6 as a colour value (blue * 65536 + green * 256 + red).
const QColor kNavFill(0xA6, 0xCA, 0xF0);

} // namespace

Tmain_w::Tmain_w(session::Session& session) : m_session(session), m_decimalSeparator(QLocale().decimalPoint())
{
    setObjectName(QStringLiteral("main_w"));
    setWindowTitle(kApplicationTitle);
    setFont(windowFont());
    // Hints show over an inactive window too: after a command the other window is
    // the active one.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    buildControls();
    buildMenu();
    // The session draws on the layers and holds which of them are shown.
    m_session.attach(*this);
    // A fixed border: the window keeps the size its controls need.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // The handlers are bound once the design-time state stands, so none runs while
    // the window is built; FormCreate's changes then run them as usual. The
    // session takes each window slider's value first.
    connect(bndx, &Slider::changed, this, [this] { m_session.values().bndx = bndx->value(); });
    connect(bndy, &Slider::changed, this, [this] { m_session.values().bndy = bndy->value(); });
    connect(bndx, &Slider::changed, this, &Tmain_w::bndxChange);
    connect(bndy, &Slider::changed, this, &Tmain_w::bndyChange);
    connect(fl_s, &SpinEdit::changed, this, &Tmain_w::fl_sChange);
    connect(poziom_v, &QAction::triggered, this, &Tmain_w::poziom_vClick);
    connect(Navigator1, &QAction::triggered, this, &Tmain_w::Navigator1Click);
    connect(Pokaoknoustawie1, &QAction::triggered, this, &Tmain_w::Pokaoknoustawie1Click);
    connect(Koniec1, &QAction::triggered, this, &Tmain_w::Koniec1Click);
    connect(obiekty_i, &ImageWidget::doubleClicked, this, &Tmain_w::pointerDoubleClicked);
    connect(obiekty_i, &ImageWidget::mouseMoved, this, &Tmain_w::pointerMoved);
    centralWidget()->setMouseTracking(true);
    centralWidget()->installEventFilter(this);
    obiekty_i->installEventFilter(this);

    FormCreate();
}

void Tmain_w::buildControls()
{
    auto* client = new ClientArea(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(544, 571);
    setCentralWidget(client);

    constexpr int size = field::kPictureSize;
    obraz = place(new ImageWidget(size, size, true, false, client), "obraz", 40, 40, size, size);
    nitki = place(new ImageWidget(size, size, true, false, client), "nitki", 40, 40, size, size);
    // Shown as the session holds them: the overlays off until asked for.
    linie_pola_i = place(new ImageWidget(size, size, true, false, client), "linie_pola_i", 40, 40, size, size);
    ekwipot_i = place(new ImageWidget(size, size, true, false, client), "ekwipot_i", 40, 40, size, size);
    obiekty_i = place(new ImageWidget(size, size, true, true, client), "obiekty_i", 40, 40, size, size);
    obiekty_i->setToolTip(tr("DblClick: Rysuj"));
    obiekty_i->setAccessibleName(tr("Obraz pola"));
    // The picture above describes what they show.
    for (QWidget* layer : std::initializer_list<QWidget*>{obraz, nitki, linie_pola_i, ekwipot_i})
        hideFromReaders(layer);

    siatka_i = place(new GridLines(client), "siatka_i", 40, 40, size, size);
    hideFromReaders(siatka_i);
    nav = place(new Shape(Shape::Kind::Circle, kNavFill, client), "nav", 480, 480, 9, 9);
    nav->setToolTip(tr("Kierunek wektora natężenia"));
    nav_base = place(new Shape(Shape::Kind::Square, kNavFill, client), "nav_base", 480, 480, 9, 9);
    nav_base->setToolTip(tr("Kierunek wektora natężenia"));
    // Indicators only: the pointer reaches the picture under them (its readout, drag
    // and menu); their hint is shown by the picture (eventFilter).
    nav->setAttribute(Qt::WA_TransparentForMouseEvents);
    nav_base->setAttribute(Qt::WA_TransparentForMouseEvents);
    hideFromReaders(nav);
    hideFromReaders(nav_base);

    bndx = place(new Slider(Qt::Horizontal, 1, 10, 1, 10, client), "bndx", 32, 0, 513, 33);
    bndy = place(new Slider(Qt::Vertical, 1, 10, 1, 10, client), "bndy", 0, 32, 33, 513);
    bndx->setAccessibleName(tr("Okno obliczeń: kolumny (X)"));
    bndy->setAccessibleName(tr("Okno obliczeń: wiersze (Y)"));

    synchr = place(new QCheckBox(client), "synchr", 8, 8, 17, 17);
    synchr->setChecked(true);
    synchr->setToolTip(tr("Synchronizuj suwaki"));

    const auto bar = [client](const char* name, int left, int top, int width, int maximum) {
        auto* b = place(new QProgressBar(client), name, left, top, width, 17);
        b->setRange(0, maximum);
        b->setValue(0);
        b->setTextVisible(false);
        b->hide();
        return b;
    };
    p1 = bar("p1", 48, 48, 249, 100);
    p2 = bar("p2", 48, 72, 249, 100);
    poziom = bar("poziom", 40, 544, 457, 255);
    p1->setAccessibleName(tr("Postęp: obiekty"));
    p2->setAccessibleName(tr("Postęp: kolumny"));
    poziom->setToolTip(tr("Natężenie pola * mnożnik"));

    fl_s = place(new SpinEdit(0, 9, 5, false, client), "fl_s", 504, 544, 33, 22);
    fl_s->setToolTip(tr("Miejsc po przecinku w nat. pola"));

    setTabOrder(bndx, bndy);
    setTabOrder(bndy, synchr);
    setTabOrder(synchr, fl_s);
}

void Tmain_w::layOut(int shown)
{
    m_shownSize = shown;
    // Around a picture of 500 pixels this is the window's design: the sliders along
    // its top and left edges, the level bar and the decimals below it, the navigator
    // at its lower right corner.
    // As wide as the menu bar's captions need, whatever the picture's size.
    centralWidget()->setFixedSize(std::max(shown + 44, std::min(rozmiar + 44, menuBar()->sizeHint().width())),
                                  shown + 71);
    for (ImageWidget* layer : {obraz, nitki, linie_pola_i, ekwipot_i, obiekty_i}) {
        layer->setFixedSize(shown, shown);
        layer->move(40, 40);
    }
    nav_base->move(shown - 20, shown - 20);
    nav->move(nav_base->pos());
    bndx->setGeometry(32, 0, shown + 13, 33);
    bndy->setGeometry(0, 32, 33, shown + 13);
    p1->resize(std::min(249, shown - 16), p1->height());
    p2->resize(std::min(249, shown - 16), p2->height());
    poziom->setGeometry(40, shown + 44, shown - 43, 17);
    fl_s->move(shown + 4, shown + 44);
    emit pictureLaidOut();
}

void Tmain_w::fitScreen()
{
    const std::optional<ScreenRoom> room = screenRoom(*this);
    if (!room)
        return;
    const QRect free = room->free;
    const QSize frame = room->frame;
    const auto needed = [&](int shown) {
        int height = shown + 71 + frame.height() + menuBar()->sizeHint().height();
        if (sonda_l != nullptr && statusBar()->isVisible())
            height += statusBar()->sizeHint().height();
        return QSize(shown + 44 + frame.width(), height);
    };
    int shown = rozmiar;
    if (needed(rozmiar).height() > free.height() || needed(rozmiar).width() > free.width()) {
        // One screen pixel a picture pixel: the readout and the drags stay exact.
        const qreal ratio = devicePixelRatioF();
        shown = std::min(rozmiar, static_cast<int>(std::floor(rozmiar / ratio)));
    }
    if (shown != m_shownSize)
        layOut(shown);
}

void Tmain_w::buildMenu()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    setMenuBar(MainMenu1);

    const auto named = [](QAction* action, const char* name) {
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    Program1 = MainMenu1->addMenu(tr("Program"));
    Program1->setObjectName(QStringLiteral("Program1"));
    Pokaoknoustawie1 = named(Program1->addAction(tr("Pokaż okno ustawień")), "Pokaoknoustawie1");
    N1 = named(Program1->addSeparator(), "N1");
    Koniec1 = named(Program1->addAction(tr("Koniec")), "Koniec1");

    Opcje = MainMenu1->addMenu(tr("Opcje"));
    Opcje->setObjectName(tr("Opcje"));
    poziom_v = named(Opcje->addAction(tr("Pokaż poziom")), "poziom_v");
    poziom_v->setCheckable(true);
    poziom_v->setChecked(true);
    Navigator1 = named(Opcje->addAction(tr("Navigator")), "Navigator1");
    Navigator1->setCheckable(true);
    Navigator1->setChecked(true);
    dodatni_v = named(Opcje->addAction(tr("Ładunek próbny dodatni")), "dodatni_v");
    dodatni_v->setCheckable(true);
    dodatni_v->setChecked(false);
    // Into the session before anything that draws on the switch runs.
    connect(dodatni_v, &QAction::toggled, this,
            [this](bool checked) { m_session.values().positiveTestCharge = checked; });
    sonda_v = named(Opcje->addAction(tr("Sonda")), "sonda_v");
    sonda_v->setCheckable(true);
    sonda_v->setChecked(false);
    connect(sonda_v, &QAction::toggled, this, &Tmain_w::sonda_vClick);
    siatka_m = Opcje->addMenu(tr("Przyciągaj do siatki"));
    siatka_m->setObjectName(QStringLiteral("siatka_m"));
    auto* steps = new QActionGroup(siatka_m);
    const auto gridStep = [this, steps, &named](const QString& caption, const char* name, std::int32_t step) {
        QAction* action = named(siatka_m->addAction(caption), name);
        action->setCheckable(true);
        action->setChecked(step == 0);
        steps->addAction(action);
        connect(action, &QAction::toggled, this, [this, step](bool checked) {
            if (!checked)
                return;
            m_session.values().siatka = step;
            siatka_i->setStep(step);
        });
    };
    gridStep(tr("Wyłączone"), "siatka_0", 0);
    for (std::int32_t step : session::kGridSteps)
        gridStep(tr("Co %1 pikseli").arg(step), ("siatka_" + std::to_string(step)).c_str(), step);

    size_m = named(MainMenu1->addAction(tr("Dane w Bajtach: 0")), "size_m");
    size_m->setEnabled(false);
    XY1 = named(MainMenu1->addAction(QStringLiteral("   X,Y:")), "XY1");
    XY1->setEnabled(false);
}

void Tmain_w::FormCreate()
{
    poziom->setVisible(poziom_v->isChecked());
    nav->setVisible(Navigator1->isChecked());
    nav_base->setVisible(Navigator1->isChecked());
    bndx->setRangeMaximum(rozmiar);
    bndy->setRangeMaximum(rozmiar);
    bndx->setPosition(bndx->maximum());
    bndy->setPosition(bndy->maximum());
    fl_sChange();
}

void Tmain_w::bndxChange()
{
    if (synchr->isChecked())
        bndy->setPosition(bndx->value());
    XY1->setText(QStringLiteral("X,Y: %1, %2").arg(bndx->value()).arg(bndy->value()));
}

void Tmain_w::bndyChange()
{
    if (synchr->isChecked())
        bndx->setPosition(bndy->value());
    XY1->setText(QStringLiteral("X,Y: %1, %2").arg(bndx->value()).arg(bndy->value()));
}

void Tmain_w::fl_sChange()
{
    format_nat = platform::natPattern(fl_s->spinValue());
}

void Tmain_w::poziom_vClick()
{
    poziom->setVisible(poziom_v->isChecked());
}

void Tmain_w::Navigator1Click()
{
    nav->setVisible(Navigator1->isChecked());
    nav_base->setVisible(Navigator1->isChecked());
}

void Tmain_w::Pokaoknoustawie1Click()
{
    m_conf.window->show();
    m_conf.window->raise();
    m_conf.window->activateWindow();
}

void Tmain_w::Koniec1Click()
{
    // As the window's own close: the one question about unsaved edits is asked
    // before either window closes, and the quit that follows asks nothing more.
    close();
}

void Tmain_w::obiekty_iDblClick()
{
    // The drawing ends by focusing "Rysuj nitki" on the configuration window, which
    // needs that window on screen.
    if (!m_conf.window->isVisible())
        m_conf.window->show();
    m_conf.draw();
}

void Tmain_w::obrazMouseMove(int X, int Y)
{
    m_readoutCell = session::Cell{X, Y};
    // The navigator points along the force on the test charge the switch names.
    const float sign = m_session.values().positiveTestCharge ? -1.0f : 1.0f;
    const session::CellValues values{.natezenie = m_session.natezenie(X, Y),
                                     .skladowa_x = sign * m_session.skladowa_x(X, Y),
                                     .skladowa_y = sign * m_session.skladowa_y(X, Y),
                                     .wskaznik = m_session.wskaznik(X, Y)};
    const session::Readout r =
        session::readPoint({X, Y}, values, platform::patternDecimals(format_nat), m_decimalSeparator.toStdString());
    setWindowTitle(QString::fromStdString(r.caption));
    // The picture's description carries the readout: a screen reader on the picture
    // hears it change.
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(obiekty_i, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    }
    poziom->setValue(r.poziom);
    if (Navigator1->isChecked())
        nav->move(nav_base->x() + r.nav.left, nav_base->y() + r.nav.top);
    if (sonda_v->isChecked())
        sonda_l->setText(probeText(X, Y));
}

void Tmain_w::readoutAgain()
{
    if (m_readoutCell)
        obrazMouseMove(m_readoutCell->x, m_readoutCell->y);
}

void Tmain_w::sonda_vClick()
{
    // The status line exists only once the probe is asked for: until then the
    // window is as it always was.
    if (!sonda_l) {
        sonda_l = new QLabel(this);
        sonda_l->setObjectName(QStringLiteral("sonda_l"));
        statusBar()->addWidget(sonda_l, 1);
        statusBar()->setAccessibleName(sonda_v->text());
    }
    m_probeFixed.reset();
    sonda_l->setText(tr("Sonda: kliknięcie na obrazie ustala punkt odniesienia"));
    statusBar()->setVisible(sonda_v->isChecked());
}

void Tmain_w::showBusy(bool shown)
{
    if (!liczenie_l) {
        if (!shown)
            return;
        QWidget* client = centralWidget();
        liczenie_l = place(new QLabel(tr("Linie pola i ekwipotencjalne: liczenie... (Esc przerywa)"), client),
                           "liczenie_l", 48, 96, 300, 20);
        liczenie_l->setAutoFillBackground(true);
        liczenie_l->setFrameShape(QFrame::Panel);
        liczenie_l->setIndent(4);
        liczenie_l->adjustSize();
        liczenie_l->resize(std::max(liczenie_l->width(), 249), 20);
        // A bar that moves without a known end: the work has no count to show.
        liczenie_p = place(new QProgressBar(client), "liczenie_p", 48, 116, liczenie_l->width(), 12);
        liczenie_p->setRange(0, 0);
        liczenie_p->setAccessibleName(liczenie_l->text());
        liczenie_p->setTextVisible(false);
        // The pointer goes on to the picture beneath (a drag, the readout).
        liczenie_l->setAttribute(Qt::WA_TransparentForMouseEvents);
        liczenie_p->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    liczenie_l->setVisible(shown);
    liczenie_p->setVisible(shown);
    if (shown) {
        liczenie_l->raise();
        liczenie_p->raise();
    }
}

QString Tmain_w::probeText(int X, int Y)
{
    // The numbers the .npy files hold for the cell: the grid's x, y and z (float32)
    // and the potential (double); the components along -F with the positive test
    // charge.
    const float sign = m_session.values().positiveTestCharge ? -1.0f : 1.0f;
    // The grid gives an object's own cell the object's |C| as |F|, which is no
    // field strength: the line says where the pointer is instead.
    for (const objects::Tobiekt& object : m_session.model().table.inUse()) {
        if (object.x == X && object.y == Y)
            return tr("Wskaźnik jest na obiekcie „%1” (C: %2)")
                .arg(QString::fromStdString(platform::displayText(object.nazwa.view())))
                .arg(objects::savedStrength(object.c));
    }
    const QLocale locale;
    const auto number = [&](double v) {
        return std::isnan(v) ? tr("brak") : locale.toString(v, 'g', 5);
    };
    const double phi = m_session.potentialAt(X, Y);
    // The cell itself is in the title bar.
    QString text = tr("Fx: %1  Fy: %2  |F|: %3  Φ: %4")
                       .arg(number(sign * m_session.skladowa_x(X, Y)))
                       .arg(number(sign * m_session.skladowa_y(X, Y)))
                       .arg(number(m_session.natezenie(X, Y)))
                       .arg(number(phi));
    if (m_probeFixed) {
        const double at = m_session.potentialAt(m_probeFixed->x, m_probeFixed->y);
        text += tr("  ΔΦ od (%1, %2): %3").arg(m_probeFixed->x).arg(m_probeFixed->y).arg(number(phi - at));
    }
    return text;
}

QPointF Tmain_w::screenPixelCentre(QPointF windowPosition) const
{
    // The screen pixel under the pointer: the position in the window keeps it (Qt
    // rounds the one in a control, and the global one, to whole logical pixels).
    const qreal ratio = devicePixelRatioF();
    const QPointF pixel(std::round(windowPosition.x() * ratio), std::round(windowPosition.y() * ratio));
    return (pixel + QPointF(0.5, 0.5)) / ratio - QPointF(centralWidget()->mapTo(this, QPoint(0, 0)));
}

std::optional<session::Cell> Tmain_w::pictureCell(QPointF windowPosition) const
{
    const QPointF centre = screenPixelCentre(windowPosition);
    if (centralWidget()->childAt(session::pixelAt(centre.x()), session::pixelAt(centre.y())) != obiekty_i)
        return std::nullopt;
    const double scale = static_cast<double>(rozmiar) / m_shownSize;
    return session::pointerToCell((centre.x() - obiekty_i->x()) * scale, (centre.y() - obiekty_i->y()) * scale);
}

QPoint Tmain_w::cellOnLayer(session::Cell cell) const
{
    return QPoint(cell.x * m_shownSize / rozmiar, cell.y * m_shownSize / rozmiar);
}

session::Cell Tmain_w::heldPictureCell(QPointF windowPosition) const
{
    const QPointF centre = screenPixelCentre(windowPosition);
    const double scale = static_cast<double>(rozmiar) / m_shownSize;
    return session::heldToPicture((centre.x() - obiekty_i->x()) * scale, (centre.y() - obiekty_i->y()) * scale);
}

void Tmain_w::pointerMoved(QPointF windowPosition)
{
    if (const std::optional<session::Cell> cell = pictureCell(windowPosition))
        obrazMouseMove(cell->x, cell->y);
}

void Tmain_w::pointerDoubleClicked(QPointF windowPosition)
{
    if (pictureCell(windowPosition))
        obiekty_iDblClick();
}

bool Tmain_w::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == obiekty_i && event->type() == QEvent::ToolTip) {
        // Over a navigator shape its own hint, as before the pointer went through it.
        const auto* help = static_cast<QHelpEvent*>(event);
        const QPoint at = obiekty_i->mapTo(centralWidget(), help->pos());
        for (const Shape* shape : {nav_base, nav}) {
            if (shape->isVisible() && shape->geometry().contains(at)) {
                const QRect area(obiekty_i->mapFrom(centralWidget(), shape->pos()), shape->size());
                QToolTip::showText(help->globalPos(), shape->toolTip(), obiekty_i, area);
                return true;
            }
        }
    }
    if (watched == centralWidget()) {
        if (event->type() == QEvent::MouseMove)
            pointerMoved(pointerInWindow(centralWidget(), *static_cast<QMouseEvent*>(event)));
        else if (event->type() == QEvent::MouseButtonPress && sonda_v->isChecked() &&
                 static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // A click on the picture away from the objects fixes the probe's second point.
            const QPointF at = pointerInWindow(centralWidget(), *static_cast<QMouseEvent*>(event));
            if (const std::optional<session::Cell> cell = pictureCell(at);
                cell && !objects::objectAt(m_session.model().table, cell->x, cell->y)) {
                m_probeFixed = *cell;
                sonda_l->setText(probeText(cell->x, cell->y));
            }
        } else if (event->type() == QEvent::MouseButtonDblClick &&
                 static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            pointerDoubleClicked(pointerInWindow(centralWidget(), *static_cast<QMouseEvent*>(event)));
    }
    return QMainWindow::eventFilter(watched, event);
}

render::Surface& Tmain_w::fieldLayer()
{
    return obraz->surface();
}

render::Surface& Tmain_w::threadsLayer()
{
    return nitki->surface();
}

render::Surface& Tmain_w::markersLayer()
{
    return obiekty_i->surface();
}

void Tmain_w::layerShown(session::Layer layer, bool shown)
{
    ImageWidget* const layers[] = {obraz, nitki, linie_pola_i, ekwipot_i, obiekty_i};
    layers[static_cast<std::size_t>(layer)]->setVisible(shown);
}

QWidget* Tmain_w::controlWidget(platform::Control control) const
{
    using platform::Control;
    switch (control) {
    case Control::p1: return p1;
    case Control::p2: return p2;
    case Control::obraz: return obraz;
    case Control::nitki: return nitki;
    case Control::obiekty_i: return obiekty_i;
    default: return nullptr;
    }
}

bool Tmain_w::showCaption(platform::Control control, const QString& caption)
{
    if (control != platform::Control::size_m)
        return false;
    size_m->setText(caption);
    return true;
}

void Tmain_w::closeEvent(QCloseEvent* event)
{
    if (!m_conf.document->maybeSave()) {
        event->ignore();
        return;
    }
    event->accept();
    QApplication::quit();
}

void Tmain_w::changeEvent(QEvent* event)
{
    // The default locale is the user's regional settings (the program sets no other).
    if (event->type() == QEvent::LocaleChange)
        m_decimalSeparator = QLocale().decimalPoint();
    QMainWindow::changeEvent(event);
}

} // namespace zorvane::ui
