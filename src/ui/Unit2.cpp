#include "ui/Unit2.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "export/npywriter.h"
#include "export/picture.h"
#include "field/compute.h"
#include "fieldlines/overlays.h"
#include "objects/loader.h"
#include "platform/safewrite.h"
#include "session/recovery.h"
#include "session/settings.h"
#include "session/equipotentialstep.h"
#include "render/fieldimage.h"
#include "render/legends.h"
#include "render/markers.h"
#include "render/overlaydrawing.h"
#include "render/potentialmap.h"
#include "render/threads.h"
#include "ui/accessibility.h"
#include "ui/appinfo.h"
#include "ui/examplesmenu.h"
#include "ui/savenames.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>

#include <algorithm>
#include <charconv>
#include <vector>

namespace zorvane::ui {

namespace {

EnterButton* button(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                    int height)
{
    return place(new EnterButton(caption, parent), name, left, top, width, height);
}

// The whole application is watched for Esc while the overlays are made, wherever
// the focus is; a drag's Esc (the object put back), a dialog's and a menu's come
// first.
class EscapeWatch final : public QObject {
public:
    // The stop function answers whether it did stop something; a false answer lets the key travel
    // on to its usual receiver.
    EscapeWatch(QObject* parent, std::function<bool()> stop) : QObject(parent), m_stop(std::move(stop)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The stop function stands last in the chain because calling it already cancels the work.
        // It must not run for another key, nor while a modal dialog or a popup is open.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            QApplication::activeModalWidget() == nullptr && QApplication::activePopupWidget() == nullptr &&
            m_stop())
            return true;
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool()> m_stop;
};

// Gives a new action its name and starting state. Nothing is connected to it yet, so setChecked
// runs no handler here; followValues copies the state of the followed actions afterwards.
QAction* autoCheck(QAction* action, const char* name, bool checked)
{
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
}
} // namespace

Tconf::Tconf(session::Session& session, ControlWindow& mainControls)
    : m_session(session), m_controls(session, {this, &mainControls})
{
    setObjectName(QStringLiteral("conf"));
    setWindowTitle(tr(kConfTitle));
    setFont(windowFont());
    // Hints show over an inactive window too: after a command the other window is
    // the active one.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    // Closing hides the window; only the main window ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    buildControls();
    m_document = std::make_unique<ObjectsDocument>(m_session, *this, *Save);
    connect(m_document.get(), &ObjectsDocument::modifiedChanged, this, &Tconf::showTitle);
    connect(m_document.get(), &ObjectsDocument::savedAs, plik_t, &QLineEdit::setText);
    buildMenu();
    followValues();

    plik_t->installEventFilter(this);
    connect(otworzpl, &QPushButton::clicked, this, &Tconf::otworzplClick);
    connect(laduj, &QPushButton::clicked, this, &Tconf::ladujClick);
    connect(Licz, &QPushButton::clicked, this, &Tconf::LiczClick);
    connect(Rysuj, &QPushButton::clicked, this, &Tconf::RysujClick);
    connect(rys_nit, &QPushButton::clicked, this, &Tconf::rys_nitClick);
    connect(hide_nitki, &QPushButton::clicked, this, &Tconf::hide_nitkiClick);
    connect(pok_ob, &QPushButton::clicked, this, &Tconf::pok_obClick);
    connect(kolor_b, &QCheckBox::clicked, this, &Tconf::kolor_bClick);
    connect(lux, &Slider::changed, this, &Tconf::luxChange);
    connect(silatla, &Slider::changed, this, &Tconf::silatlaChange);
    m_escapeWatch = new EscapeWatch(this, [this] {
        if (!m_session.overlaysPending() || (m_dragging && m_dragging()))
            return false;
        cancelOverlays();
        return true;
    });
    // Watching from the start: the background may be asked (by an edit) before its
    // news reaches this window.
    qApp->installEventFilter(m_escapeWatch);
    m_busyDelay.setSingleShot(true);
    m_busyDelay.setInterval(100);
    connect(&m_busyDelay, &QTimer::timeout, this, &Tconf::busyChanged);
    m_session.onOverlaysChanged(
        [this] { QMetaObject::invokeMethod(this, &Tconf::overlaysReady, Qt::QueuedConnection); });

    FormCreate();
}

// Takes the background down in order: first the callback is cleared, then the work is cancelled so
// that the wait is not for a full run.
Tconf::~Tconf()
{
    // Nothing of the background reaches this window once it is gone.
    m_session.onOverlaysChanged({});
    m_session.cancelOverlays();
    m_session.waitOverlays();
    // The watch is a child object and is deleted after this class's members are gone. Left
    // installed until then, it could be handed an event and read them through its stop function.
    qApp->removeEventFilter(m_escapeWatch);
}

// Stores the control's value at once and again at every signal, so the session agrees with the
// control from the start and not just after its first change.
template <typename Sender, typename Signal, typename Store>
void Tconf::follow(Sender* control, Signal signal, Store store)
{
    store();
    connect(control, signal, this, store);
}

void Tconf::followValues()
{
    session::Settings& v = m_session.values();
    follow(kolornamin, &SpinEdit::changed, [this, &v] { v.kolornamin = kolornamin->spinValue(); });
    follow(skok_nitek, &SpinEdit::changed, [this, &v] { v.skok_nitek = skok_nitek->spinValue(); });
    follow(lux, &Slider::changed, [this, &v] { v.lux = lux->value(); });
    follow(mnoz, &Slider::changed, [this, &v] { v.mnoz = mnoz->value(); });
    follow(poziom_step, &Slider::changed, [this, &v] { v.poziom_step = poziom_step->value(); });
    follow(silatla, &Slider::changed, [this, &v] { v.silatla = silatla->value(); });
    follow(nitki_ch, &QAction::toggled, [this, &v] { v.nitki_ch = nitki_ch->isChecked(); });
    follow(Kropki1, &QAction::toggled, [this, &v] { v.Kropki1 = Kropki1->isChecked(); });
    follow(Nazwy1, &QAction::toggled, [this, &v] { v.Nazwy1 = Nazwy1->isChecked(); });
    follow(obraz_biezacy, &QAction::toggled, [this, &v] { v.obraz_biezacy = obraz_biezacy->isChecked(); });
    followLivePicture();
}

void Tconf::followLivePicture()
{
    // A slider moved by its keys or dragged changes many times in a row: the picture
    // follows once the events so far are handled.
    m_livePicture.setSingleShot(true);
    m_livePicture.setInterval(0);
    connect(&m_livePicture, &QTimer::timeout, this, [this] {
        if (m_session.values().obraz_biezacy && !(m_dragging && m_dragging()))
            (void)m_session.liveUpdate(false);
    });
    const auto follows = [this](auto* control, auto signal) { connect(control, signal, this, &Tconf::settingChanged); };
    follows(obraz_biezacy, &QAction::toggled);
    follows(kolornamin, &SpinEdit::changed);
    follows(skok_nitek, &SpinEdit::changed);
    follows(lux, &Slider::changed);
    follows(mnoz, &Slider::changed);
    follows(silatla, &Slider::changed);
    follows(kolor_b, &QCheckBox::toggled);
    follows(Kropki1, &QAction::toggled);
    follows(Nazwy1, &QAction::toggled);
}

void Tconf::settingChanged()
{
    if (m_session.values().obraz_biezacy)
        m_livePicture.start();
}

void Tconf::followOverlayValues()
{
    session::Settings& v = m_session.values();
    // toggled comes before clicked, whose handlers read the value.
    follow(linie_pola, &QCheckBox::toggled, [this, &v] { v.linie_pola = linie_pola->isChecked(); });
    follow(ekwipot, &QCheckBox::toggled, [this, &v] { v.ekwipot = ekwipot->isChecked(); });
    follow(ile_linii, &SpinEdit::changed, [this, &v] { v.ile_linii = ile_linii->spinValue(); });
    follow(krok_ekwi, &QLineEdit::textChanged,
           [this, &v] { v.krok_ekwi = krok_ekwi->text().trimmed().toStdString(); });
}

void Tconf::buildControls()
{
    auto* client = new ClientArea(this);
    client->setObjectName(QStringLiteral("client"));
    client->setMinimumSize(392, 452);
    setCentralWidget(client);

    plik_t = place(new QLineEdit(QStringLiteral("1.txt"), client), "plik_t", 0, 0, 361, 21);
    otworzpl = place(new QPushButton(QStringLiteral("^"), client), "otworzpl", 368, 0, 17, 17);
    QFont bold = otworzpl->font();
    bold.setBold(true);
    otworzpl->setFont(bold);
    otworzpl->setFocusPolicy(Qt::StrongFocus);
    plik_t->setAccessibleName(tr("Plik obiektów"));
    otworzpl->setAccessibleName(tr("Wybierz plik obiektów"));

    laduj = button(client, "laduj", tr("Ładuj plik obiektów"), 0, 24, 113, 17);
    Bevel1 = place(new Bevel(client), "Bevel1", 0, 48, 113, 9);
    Licz = button(client, "Licz", tr("Licz"), 0, 56, 113, 25);
    Bevel2 = place(new Bevel(client), "Bevel2", 0, 88, 113, 9);
    hideFromReaders(Bevel1);
    hideFromReaders(Bevel2);
    Rysuj = button(client, "Rysuj", tr("Rysuj"), 0, 96, 113, 25);
    skok_nitek = place(new SpinEdit(session::kSkokNitek.minimum, session::kSkokNitek.maximum,
                                                session::kSkokNitek.initial, true, client), "skok_nitek", 8, 128, 41, 22);
    skok_nitek->setToolTip(tr("Skok nitek"));
    rys_nit = button(client, "rys_nit", tr("Rysuj nitki"), 56, 128, 57, 17);
    hide_nitki = button(client, "hide_nitki", tr("Ukryj nitki"), 56, 144, 57, 17);
    pok_ob = button(client, "pok_ob", tr("Pokaż obiekty"), 0, 168, 113, 25);
    kolor_b = place(new QCheckBox(tr("Kolor 1 / 2"), client), "kolor_b", 0, 200, 73, 17);
    kolor_b->setChecked(true);
    kolor_b->setFocusPolicy(Qt::StrongFocus);

    GroupBox1 = place(new QGroupBox(tr("Wielkość natężenia"), client), "GroupBox1", 120, 24, 265, 121);
    kolornamin = place(new SpinEdit(session::kKolornamin.minimum, session::kKolornamin.maximum,
                                                session::kKolornamin.initial, true, GroupBox1), "kolornamin", 208, 16, 41, 22);
    kolornamin->setToolTip(tr("Kolor w najsłabszym miejscu"));
    lux = place(new Slider(Qt::Horizontal, session::kLux.minimum, session::kLux.maximum,
                                         session::kLux.initial, 5, GroupBox1), "lux", 8, 16, 201, 25);
    lux->setToolTip(tr("Granica naśw. pola"));
    mnoz = place(new Slider(Qt::Horizontal, session::kMnoz.minimum, session::kMnoz.maximum,
                                          session::kMnoz.initial, 100, GroupBox1), "mnoz", 8, 48, 249, 33);
    mnoz->setToolTip(tr("Mnożnik naśw. pola"));
    poziom_step = place(new Slider(Qt::Horizontal, session::kPoziomStep.minimum,
                                                 session::kPoziomStep.maximum, session::kPoziomStep.initial, 50,
                                                 GroupBox1), "poziom_step", 8, 80, 249, 33);
    poziom_step->setToolTip(tr("Mnożnik wsk. nat. pola"));

    GroupBox2 = place(new QGroupBox(tr("Kierunek natężenia"), client), "GroupBox2", 120, 160, 265, 57);
    silatla = place(new Slider(Qt::Horizontal, session::kSilatla.minimum, session::kSilatla.maximum,
                                             session::kSilatla.initial, 7, GroupBox2), "silatla", 8, 16, 249, 33);
    silatla->setToolTip(tr("Naświetlenie tła"));

    Memo = place(new QPlainTextEdit(client), "Memo", 0, 224, 297, 169);
    Memo->setReadOnly(true);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setFocusPolicy(Qt::StrongFocus);
    Memo->setTabChangesFocus(true);
    Memo->setAccessibleName(tr("Lista obiektów"));

    leg1 = place(new ImageWidget(80, 80, false, false, client), "leg1", 304, 224, 80, 80);
    leg2 = place(new ImageWidget(80, 80, false, false, client), "leg2", 304, 312, 80, 80);
    leg1->setAccessibleName(tr("Legenda kierunku"));
    leg2->setAccessibleName(tr("Legenda natężenia"));
    describeAsImage(leg1, [this] { return legendDescription(false); });
    describeAsImage(leg2, [this] { return legendDescription(true); });

    buildOverlayControls(client);

    Open = new QFileDialog(this);
    Open->setObjectName(QStringLiteral("Open"));
    Open->setFileMode(QFileDialog::AnyFile);
    Open->setAcceptMode(QFileDialog::AcceptOpen);
    Open->setSizeGripEnabled(true);

    Save = new QFileDialog(this);
    Save->setObjectName(QStringLiteral("Save"));
    Save->setFileMode(QFileDialog::AnyFile);
    Save->setAcceptMode(QFileDialog::AcceptSave);
    for (QFileDialog* dialog : {Open, Save})
        connect(dialog, &QFileDialog::fileSelected, this,
                [this](const QString& file) { useFolder(QFileInfo(file).absolutePath()); });

    // The commands first, in the order they are used; then what only a keyboard user
    // needed a mouse for until now.
    const QWidget* order[] = {plik_t, laduj, Licz, Rysuj, skok_nitek, rys_nit, hide_nitki, pok_ob,
                              kolornamin, lux, mnoz, poziom_step, silatla, kolor_b, Memo,
                              linie_pola, ile_linii, ekwipot, krok_ekwi, otworzpl};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(const_cast<QWidget*>(order[i]), const_cast<QWidget*>(order[i + 1]));
}

void Tconf::buildOverlayControls(QWidget* client)
{
    GroupBox3 = place(new QGroupBox(tr("Linie pola i ekwipotencjalne"), client), "GroupBox3", 0, 398,
                      385, 49);
    linie_pola = place(new QCheckBox(tr("Linie pola"), GroupBox3), "linie_pola", 8, 20, 80, 17);
    ile_linii = place(new SpinEdit(fieldlines::kFewestLines, fieldlines::kMostLines, fieldlines::FieldLineSettings{}.n,
                                   true, GroupBox3),
                      "ile_linii", 90, 17, 41, 22);
    ile_linii->setToolTip(tr("Linie obiektu o największym |C|"));
    ekwipot = place(new QCheckBox(tr("Ekwipotencjalne"), GroupBox3), "ekwipot", 160, 20, 110, 17);
    krok_ekwi = place(new QLineEdit(GroupBox3), "krok_ekwi", 272, 17, 105, 21);
    krok_ekwi->setPlaceholderText(tr("automatyczny"));
    krok_ekwi->setToolTip(tr("Krok potencjału między liniami (puste: automatyczny)"));
    for (QWidget* w : std::initializer_list<QWidget*>{linie_pola, ile_linii, ekwipot, krok_ekwi})
        w->setFocusPolicy(Qt::StrongFocus);

    followOverlayValues();
    connect(linie_pola, &QCheckBox::clicked, this, &Tconf::linie_polaClick);
    connect(ekwipot, &QCheckBox::clicked, this, &Tconf::ekwipotClick);
    connect(ile_linii, &SpinEdit::changed, this, [this] {
        m_session.overlays().linesChanged();
        if (m_session.layerShown(session::Layer::FieldLines))
            showOverlays();
    });
    connect(krok_ekwi, &QLineEdit::editingFinished, this, [this] {
        m_session.overlays().levelsChanged();
        if (m_session.layerShown(session::Layer::Equipotentials))
            showOverlays();
    });
}

void Tconf::buildMenu()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    setMenuBar(MainMenu1);

    Plik1 = MainMenu1->addMenu(tr("Plik"));
    Plik1->setObjectName(QStringLiteral("Plik1"));
    const auto command = [this](QMenu* menu, const QString& caption, const char* name,
                                QList<QKeySequence> keys) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcuts(keys);
        // From either window; a focused line edit still takes its own undo keys.
        action->setShortcutContext(Qt::ApplicationShortcut);
        return action;
    };
    Nowy1 = command(Plik1, tr("Nowy"), "Nowy1", {QKeySequence(Qt::CTRL | Qt::Key_N)});
    Otworz1 = command(Plik1, tr("Otwórz plik obiektów..."), "Otworz1", {QKeySequence(Qt::CTRL | Qt::Key_O)});
    connect(Nowy1, &QAction::triggered, this, &Tconf::Nowy1Click);
    connect(Otworz1, &QAction::triggered, this, &Tconf::Otworz1Click);
    Zapisz1 = command(Plik1, tr("Zapisz plik obiektów"), "Zapisz1", {QKeySequence(Qt::CTRL | Qt::Key_S)});
    Zapiszjako1 = command(Plik1, tr("Zapisz jako..."), "Zapiszjako1",
                          {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)});
    N2 = Plik1->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    Zapiszobraz1 = command(Plik1, tr("Zapisz obraz..."), "Zapiszobraz1", {});
    Eksportujpole1 = command(Plik1, tr("Eksportuj pole..."), "Eksportujpole1", {});
    connect(Zapiszobraz1, &QAction::triggered, this, &Tconf::Zapiszobraz1Click);
    connect(Eksportujpole1, &QAction::triggered, this, &Tconf::Eksportujpole1Click);
    // Last, so that the items above keep their letters.
    Plik1->addSeparator()->setObjectName(QStringLiteral("N3"));
    Przyklady1 = addExamplesMenu(*Plik1, [this](const QString& path, const QString& description) {
        openExample(path, description);
    });
    // The examples' descriptions while one is pointed at, and the one opened.
    statusBar()->setAccessibleName(tr("Opis przykładu"));

    Edycja1 = MainMenu1->addMenu(tr("Edycja"));
    Edycja1->setObjectName(QStringLiteral("Edycja1"));
    Cofnij1 = command(Edycja1, tr("Cofnij"), "Cofnij1", {QKeySequence(Qt::CTRL | Qt::Key_Z)});
    Ponow1 = command(Edycja1, tr("Ponów"), "Ponow1",
                     {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    connect(Zapisz1, &QAction::triggered, m_document.get(), &ObjectsDocument::save);
    connect(Zapiszjako1, &QAction::triggered, m_document.get(), &ObjectsDocument::saveAs);
    connect(Cofnij1, &QAction::triggered, this, [this] { m_session.undo(); });
    connect(Ponow1, &QAction::triggered, this, [this] { m_session.redo(); });
    connect(m_document.get(), &ObjectsDocument::changed, this, [this] {
        Cofnij1->setEnabled(m_session.history().canUndo());
        Ponow1->setEnabled(m_session.history().canRedo());
    });
    Cofnij1->setEnabled(false);
    Ponow1->setEnabled(false);

    Opcje1 = MainMenu1->addMenu(tr("Opcje"));
    Opcje1->setObjectName(QStringLiteral("Opcje1"));
    pok_ob_m = Opcje1->addMenu(tr("Pokaż obiekty..."));
    pok_ob_m->setObjectName(QStringLiteral("pok_ob_m"));
    Auto1 = autoCheck(pok_ob_m->addAction(tr("...podczas ładowania")), "Auto1", true);
    N1 = pok_ob_m->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Kropki1 = autoCheck(pok_ob_m->addAction(tr("Kropki")), "Kropki1", true);
    Nazwy1 = autoCheck(pok_ob_m->addAction(tr("Nazwy")), "Nazwy1", false);
    nitki_ch = autoCheck(Opcje1->addAction(tr("Pokaż nitki auto.")), "nitki_ch", false);
    obraz_biezacy = autoCheck(Opcje1->addAction(tr("Obraz na bieżąco")), "obraz_biezacy", false);
    obraz_biezacy->setToolTip(tr("Każde wczytanie, edycja i zmiana ustawienia od razu liczy i rysuje obraz"));
    mapa_pot = autoCheck(Opcje1->addAction(tr("Mapa potencjału")), "mapa_pot", false);
    mapa_pot->setToolTip(tr("Rysuj koloruje potencjał: 0 szary, dodatni czerwony, ujemny niebieski"));
    ladunki_zn = autoCheck(Opcje1->addAction(tr("Ładunki ze znakiem")), "ladunki_zn", false);
    ladunki_zn->setToolTip(tr("Obiekty jako koła: czerwone dodatnie, niebieskie ujemne, większe dla większego |C|"));
    connect(ladunki_zn, &QAction::toggled, this, [this](bool on) {
        m_session.values().signedCharges = on;
        // The markers at once, and the labels of the equipotentials on show moved
        // clear of the names' new places.
        if (m_session.overlays().fieldComputed() && m_session.layerShown(session::Layer::Field))
            (void)m_session.liveUpdate(false);
        else if (m_session.layerShown(session::Layer::Markers))
            pok_obClick();
    });
    connect(mapa_pot, &QAction::toggled, this, [this](bool on) {
        m_session.values().potentialMap = on;
        mapa_potClick();
    });
}

void Tconf::FormCreate()
{
    kolor_bClick();
    // The file dialogs start in the working folder, where the default name is
    // looked up, and then in the folder used last (useFolder).
    useFolder(QDir::currentPath());
}

void Tconf::fitScreen()
{
    const std::optional<ScreenRoom> room = screenRoom(*this);
    if (!room)
        return;
    const QRect free = room->free;
    const QSize frame = room->frame;
    auto* scroll = qobject_cast<QScrollArea*>(centralWidget());
    QWidget* client = scroll != nullptr ? scroll->widget() : centralWidget();
    const int bars = menuBar()->sizeHint().height() + (statusBar()->isVisible() ? statusBar()->sizeHint().height() : 0);
    const QSize needed = client->minimumSize() + QSize(0, bars) + frame;
    if (needed.height() <= free.height() && needed.width() <= free.width())
        return;
    if (scroll == nullptr) {
        // The controls keep their places in a scrolled view; the focus brings each
        // one into sight.
        scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("scroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        takeCentralWidget();
        client->resize(client->minimumSize());
        scroll->setWidget(client);
        setCentralWidget(scroll);
        connect(qApp, &QApplication::focusChanged, scroll, [scroll](QWidget*, QWidget* now) {
            if (now != nullptr && scroll->widget()->isAncestorOf(now))
                scroll->ensureWidgetVisible(now);
        });
    }
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    resize(std::min(client->minimumWidth() + bar, free.width() - frame.width()),
           std::min(needed.height() - frame.height() + bar, free.height() - frame.height()));
}

void Tconf::useFolder(const QString& folder)
{
    Open->setDirectory(folder);
    Save->setDirectory(folder);
}

// Puts the chosen name into the file field without loading anything. The result tells Otworz1Click
// whether to go on; a cancelled dialog returns false and leaves the field as it was.
bool Tconf::otworzplClick()
{
    // What the user types replaces the name chosen last time.
    if (auto* name = Open->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->selectAll();
    const int result = Open->exec();
    // Enter in the name field accepts while its completion list may still show;
    // left open, the list would stay over this window and take the next key.
    for (QCompleter* completer : Open->findChildren<QCompleter*>())
        completer->popup()->hide();
    // Acceptance alone is not enough: constFirst below needs a list with at least one name.
    if (result != QDialog::Accepted || Open->selectedFiles().isEmpty())
        return false;
    plik_t->setText(Open->selectedFiles().constFirst());
    return true;
}

void Tconf::Otworz1Click()
{
    if (otworzplClick() && loadFile())
        (void)m_session.showNewObjects();
}

void Tconf::Nowy1Click()
{
    if (!m_document->maybeSave())
        return;
    m_session.model().table.liczba_ob = 0;
    cancelOverlays();
    m_document->cleared();
    statusBar()->clearMessage();
    (void)m_session.showNewObjects();
}

// Enter moves the focus to the load button and does not load by itself. Both codes are needed, as
// Qt reports the keypad's Enter separately from Return.
void Tconf::plik_tKeyPress(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        laduj->setFocus();
}

void Tconf::plik_tMouseDown() {}

bool Tconf::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == plik_t) {
        if (event->type() == QEvent::KeyPress)
            plik_tKeyPress(static_cast<QKeyEvent*>(event)->key());
        else if (event->type() == QEvent::MouseButtonPress)
            plik_tMouseDown();
    }
    return QMainWindow::eventFilter(watched, event); // the key is not consumed
}

void Tconf::openExample(const QString& path, const QString& description)
{
    const QString typed = plik_t->text();
    const QString folder = Save->directory().absolutePath();
    plik_t->setText(path);
    if (!loadFile()) {
        plik_t->setText(typed);
        return;
    }
    // The examples' folder is the program's, no place to save in.
    useFolder(folder);
    m_document->cameFromExample();
    statusBar()->showMessage(description);
    (void)m_session.showNewObjects();
}

void Tconf::offerRecovery()
{
    const std::optional<session::Recovery> copy = session::findRecovery(session::recoveryFolder());
    if (!copy)
        return;
    const QString name = QString::fromLocal8Bit(copy->fileName.c_str());
    QMessageBox box(QMessageBox::Question, kApplicationTitle,
                    name.isEmpty() ? tr("Program zatrzymano, zanim zapisano nowe obiekty. Przywrócić je?")
                                   : tr("Program zatrzymano, zanim zapisano zmiany w pliku obiektów %1. Przywrócić "
                                        "je?")
                                         .arg(name),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName(QStringLiteral("recovery"));
    box.setInformativeText(tr("Bez przywrócenia kopia zostanie usunięta."));
    box.setDefaultButton(QMessageBox::Yes);
    box.setWindowFlags(kCloseOnlyDialog);
    if (box.exec() == QMessageBox::Yes) {
        objects::LineEnd lineEnd = objects::LineEnd::Lf;
        if (platform::Status s =
                objects::load(m_session.model().table, copy->objectsPath, Auto1->isChecked(), m_controls, &lineEnd);
            !s.ok()) {
            showErrorBox(this, s.message());
            return; // the copy stays for another try
        }
        plik_t->setText(name);
        m_document->restored(copy->fileName, lineEnd);
        cancelOverlays();
        m_session.overlays().loaded();
    }
    session::dropRecovery(*copy);
}

// A temporary file not written to for this long is no save under way (seconds).
constexpr long kStaleTemporary = 600;

void Tconf::ladujClick()
{
    // The button keeps the four steps (load, "Licz", "Rysuj"), but for "Obraz na bieżąco".
    if (loadFile() && m_session.values().obraz_biezacy)
        (void)m_session.showNewObjects();
}

bool Tconf::loadFile()
{
    if (!m_document->maybeSave())
        return false;
    const std::string fileName = plik_t->text().toLocal8Bit().toStdString();
    objects::LineEnd lineEnd = objects::LineEnd::Lf;
    platform::FileStamp stamp;
    if (platform::Status s =
            objects::load(m_session.model().table, fileName, Auto1->isChecked(), m_controls, &lineEnd, &stamp);
        !s.ok()) {
        showErrorBox(this, s.message());
        return false;
    }
    m_document->loaded(fileName, lineEnd, stamp);
    // What a save of this file cut off by a crash or a power cut left beside it.
    (void)platform::removeStaleTemporaries(fileName, kStaleTemporary);
    useFolder(QFileInfo(plik_t->text()).absolutePath());
    cancelOverlays();
    m_session.overlays().loaded();
    statusBar()->clearMessage();
    return true;
}

void Tconf::LiczClick()
{
    const field::ComputeSettings settings = m_session.computeSettings();
    field::compute(m_session.model().field, m_session.model().table, settings, m_controls);
    // The overlays belong to the computation: made with it, hidden like the threads.
    m_session.overlays().computed({.bndx = settings.bndx, .bndy = settings.bndy});
    m_session.showLayer(session::Layer::FieldLines, false);
    m_session.showLayer(session::Layer::Equipotentials, false);
    (void)computeOverlays(session::Session::OverlayUse::Keep);
}

void Tconf::RysujClick()
{
    m_session.pictureDrawn();
    m_session.drawField(m_session.view().fieldLayer());
    leg_potr();
    showOverlays();
}

void Tconf::mapa_potClick()
{
    const bool on = m_session.values().potentialMap;
    // Made when first asked for: until then the window and its tree for a screen
    // reader are as they always were.
    if (on && leg_pot == nullptr) {
        QWidget* client = leg1->parentWidget();
        constexpr int kWidth = render::kPotentialLegendWidth;
        constexpr int kHeight = render::kPotentialLegendHeight;
        leg_pot = place(new ImageWidget(kWidth, kHeight, false, false, client), "leg_pot", 308, 233, kWidth, kHeight);
        leg_pot->setAccessibleName(tr("Legenda mapy potencjału"));
        describeAsImage(leg_pot, [this] {
            QStringList values;
            for (const render::LegendTick& tick : render::potentialLegendTicks(m_session.model().potentialScale))
                values << QString::fromStdString(tick.text);
            return tr("Potencjał od dodatniego (czerwony, u góry) przez 0 (szary) do ujemnego (niebieski, u dołu): %1.")
                .arg(values.join(QStringLiteral(", ")));
        });
    }
    leg1->setVisible(!on);
    leg2->setVisible(!on);
    if (leg_pot != nullptr)
        leg_pot->setVisible(on);
    // The field image shown changes scheme at once, as the positive test charge does.
    if (m_session.overlays().fieldComputed() && m_session.layerShown(session::Layer::Field))
        (void)m_session.liveUpdate(false);
    leg_potr();
}

void Tconf::leg_potr()
{
    if (!m_session.values().potentialMap || leg_pot == nullptr)
        return;
    render::drawPotentialLegend(leg_pot->surface(), 0, 0, 1, m_session.model().potentialScale);
    leg_pot->update();
}

// Switching on before a field is computed does nothing yet; the stored value takes effect at a
// later draw. Switching off goes through in either case, so the layer can be hidden.
void Tconf::linie_polaClick()
{
    if (m_session.overlays().fieldComputed() || !m_session.values().linie_pola)
        showOverlays();
}

void Tconf::ekwipotClick()
{
    if (m_session.overlays().fieldComputed() || !m_session.values().ekwipot)
        showOverlays();
}

fieldlines::OverlaySettings Tconf::overlaySettings(bool& stepRefused)
{
    bool valid = true;
    const session::Settings& v = m_session.values();
    fieldlines::OverlaySettings settings = m_session.overlayRequest(v.linie_pola, v.ekwipot, valid);
    stepRefused = settings.equipotentials && !valid;
    if (stepRefused) {
        showErrorBox(this, "'" + v.krok_ekwi + "' is not " + session::kStepExpected);
        settings.equipotentials = false; // the field lines are made all the same
    }
    return settings;
}

// Shows its own error messages, so callers may drop the result. False means a failed request or a
// refused step; true does not mean the overlays are finished, since they may still be in the
// making and arrive through overlaysReady.
bool Tconf::computeOverlays(session::Session::OverlayUse use)
{
    bool stepRefused = false;
    const fieldlines::OverlaySettings asked = overlaySettings(stepRefused);
    if (platform::Status s = m_session.completeOverlays(asked, use); !s.ok()) {
        showErrorBox(this, s.message());
        return false;
    }
    return !stepRefused;
}

bool Tconf::positiveTestCharge() const
{
    return m_session.values().positiveTestCharge;
}

void Tconf::showTitle()
{
    // The test charge the directions are shown for; unsaved edits marked the Qt way
    // ("[*]"), the window's own caption unchanged while there are none.
    const QString title = tr(positiveTestCharge() ? kConfTitlePositive : kConfTitle);
    const bool modified = m_document->modified();
    setWindowTitle(modified ? title + QStringLiteral("[*]") : title);
    setWindowModified(modified);
}

void Tconf::positiveTestChargeChanged()
{
    showTitle();
    // What "Licz" and "Rysuj" would show now: the field image, the threads and the
    // overlays on show, drawn again in the new direction.
    if (m_session.overlays().fieldComputed() && m_session.layerShown(session::Layer::Field))
        (void)m_session.liveUpdate(false);
    else if (m_session.layerShown(session::Layer::Threads))
        rys_nitClick();
    if (m_session.layerShown(session::Layer::FieldLines))
        showOverlays();
}

void Tconf::showOverlays()
{
    (void)computeOverlays(session::Session::OverlayUse::Show);
    drawShownOverlays();
}

void Tconf::drawShownOverlays()
{
    // A layer whose overlay is still being made shows what it showed until it comes.
    const bool coming = m_session.overlaysComing();
    const session::Settings& v = m_session.values();
    const session::Session::DrawnOverlays drawn = m_session.drawOverlays();
    session::PictureView& view = m_session.view();
    if (drawn.fieldLines) {
        view.showFieldLines(m_session.fieldLinesLayer());
        m_session.showLayer(session::Layer::FieldLines, true);
    } else if (!coming || !v.linie_pola) {
        m_session.showLayer(session::Layer::FieldLines, false);
    }
    if (drawn.equipotentials) {
        view.showEquipotentials(m_session.equipotentialsLayer());
        m_session.showLayer(session::Layer::Equipotentials, true);
    } else if (!coming || !v.ekwipot) {
        m_session.showLayer(session::Layer::Equipotentials, false);
    }
}

// Use this rather than the session's own call: it also stops the delay timer and takes the busy
// panel down at once. The destructor calls the session directly, as it needs no panel.
void Tconf::cancelOverlays()
{
    m_session.cancelOverlays();
    busyChanged();
}

// Blocks until the background is done and takes the result in the same call, without waiting for
// the queued news. Until it returns the window handles no input.
void Tconf::finishOverlays()
{
    m_session.waitOverlays();
    overlaysReady();
}

void Tconf::busyChanged()
{
    if (!m_session.overlaysPending()) {
        m_busyDelay.stop();
        m_session.view().showBusy(false);
        return;
    }
    // The panel shows after a moment.
    const bool shown = m_session.view().busyShown();
    if (!shown && !m_busyDelay.isActive() && sender() != &m_busyDelay)
        m_busyDelay.start();
    else if (sender() == &m_busyDelay)
        m_session.view().showBusy(true);
}

// Takes what the background has made and updates the panel before any message, so a finished job's
// panel is gone when the message appears. Without taken.show the result is taken but the layers
// stay as they are.
void Tconf::overlaysReady()
{
    const session::Session::TakenOverlays taken = m_session.takeOverlays();
    busyChanged();
    if (!taken.status.ok())
        showErrorBox(this, taken.status.message());
    if (taken.show)
        drawShownOverlays();
}

void Tconf::kolor_bClick()
{
    const session::Settings& v = m_session.values();
    m_session.model().weights =
        render::kolor_bClick(kolor_b->isChecked(), leg1->surface(), leg2->surface(), v.silatla, v.lux);
}

QString Tconf::legendDescription(bool brightness) const
{
    // Scheme 1 carries x in blue, y in red and the brightness in green; scheme 2 y in
    // green and the brightness in red. A channel is strongest where the field points
    // from the pixel toward the legend's centre.
    const bool first = kolor_b->isChecked();
    const QString yChannel = first ? tr("czerwony") : tr("zielony");
    QString text = tr("Niebieski rośnie, gdy pole wskazuje w prawo, %1, gdy wskazuje w dół; tło %2 z 127.")
                       .arg(yChannel)
                       .arg(m_session.values().silatla);
    if (brightness)
        text += QLatin1Char(' ') + tr("Obiekt w środku: %1 jaśnieje ku niemu, aż do granicy %2.")
                                       .arg(first ? tr("zielony") : tr("czerwony"))
                                       .arg(m_session.values().lux);
    return text;
}

QWidget* Tconf::controlWidget(platform::Control control) const
{
    using platform::Control;
    switch (control) {
    case Control::laduj: return laduj;
    case Control::Licz: return Licz;
    case Control::Rysuj: return Rysuj;
    case Control::rys_nit: return rys_nit;
    case Control::pok_ob: return pok_ob;
    case Control::Memo: return Memo;
    case Control::mnoz: return mnoz;
    case Control::poziom_step: return poziom_step;
    default: return nullptr;
    }
}

void Tconf::luxChange()
{
    redrawLegends(render::LegendChange::Lux);
}

void Tconf::silatlaChange()
{
    redrawLegends(render::LegendChange::Silatla);
}

// The argument tells the renderer which slider moved; both surfaces are passed either way. The
// values come from the session, which was updated before this handler ran.
void Tconf::redrawLegends(render::LegendChange change)
{
    render::redrawLegends(change, leg1->surface(), leg2->surface(), m_session.model().weights,
                          m_session.values().silatla, m_session.values().lux);
}

void Tconf::rys_nitClick()
{
    render::drawThreads(m_session.view().threadsLayer(), m_session.model().field, m_session.threadSettings(), m_controls);
}

void Tconf::hide_nitkiClick()
{
    render::hideThreads(m_controls);
}

void Tconf::pok_obClick()
{
    render::showObjects(m_session.view().markersLayer(), m_session.model().table, m_session.markerSettings(), m_controls);
}

void Tconf::Zapiszobraz1Click()
{
    const QString name = askPictureName(*Save, tr("obraz.png"));
    if (name.isEmpty())
        return;
    std::string bytes;
    const auto shown = [this](session::Layer layer) { return m_session.layerShown(layer); };
    session::PictureView& view = m_session.view();
    if (name.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        // The same picture with its lines as vectors: the layers' own geometry.
        exporting::SvgLayers layers;
        if (shown(session::Layer::Field))
            layers.field = &view.fieldLayer();
        layers.fieldLines = shown(session::Layer::FieldLines);
        layers.equipotentials = shown(session::Layer::Equipotentials);
        if (shown(session::Layer::Threads))
            layers.threads = m_session.values().skok_nitek;
        layers.positiveTestCharge = positiveTestCharge();
        if (shown(session::Layer::Markers))
            layers.markers = m_session.markerSettings();
        bytes = exporting::pictureSvg(m_session.model(), layers);
    } else {
        // As zorvane-render composes it: the overlays smooth between the threads and
        // the markers.
        const auto shownLayer = [&shown](session::Layer layer, const render::Surface& surface) {
            return shown(layer) ? &surface : nullptr;
        };
        render::PictureStack stack{.field = shownLayer(session::Layer::Field, view.fieldLayer()),
                                   .threads = shownLayer(session::Layer::Threads, view.threadsLayer()),
                                   .markers = shownLayer(session::Layer::Markers, view.markersLayer())};
        if (shown(session::Layer::FieldLines))
            stack.fieldLines = &m_session.fieldLinesLayer();
        if (shown(session::Layer::Equipotentials))
            stack.equipotentials = &m_session.equipotentialsLayer();
        bytes = exporting::picturePng(stack, render::kButtonFace);
    }
    if (platform::Status s = platform::writeFileSafely(name.toLocal8Bit().toStdString(), bytes); !s.ok())
        showErrorBox(this, s.message());
}

// Writes the field array as it stands in the model, not the drawn picture, so the colour and light
// controls have no part in it.
void Tconf::Eksportujpole1Click()
{
    const QString name = askSaveName(*Save, tr("pole.npy"));
    if (name.isEmpty())
        return;
    const std::string bytes = exporting::poleNpy(m_session.model().field.pole);
    if (platform::Status s = platform::writeFileSafely(name.toLocal8Bit().toStdString(), bytes); !s.ok())
        showErrorBox(this, s.message());
}

} // namespace zorvane::ui
