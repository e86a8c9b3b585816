#include "ui/Unit2.h"

#include <algorithm>
#include <limits>

#include "export/npywriter.h"
#include "export/picture.h"
#include "field/compute.h"
#include "fieldlines/overlays.h"
#include "objects/loader.h"
#include "platform/safewrite.h"
#include "session/controlranges.h"
#include "session/equipotentialstep.h"
#include "render/fieldimage.h"
#include "render/legends.h"
#include "render/markers.h"
#include "render/overlaydrawing.h"
#include "render/threads.h"
#include "ui/Unit1.h"
#include "ui/appinfo.h"
#include "ui/savenames.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <charconv>
#include <functional>
#include <vector>

namespace zorvane::ui {

namespace {

EnterButton* button(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                    int height)
{
    return place(new EnterButton(caption, parent), name, left, top, width, height);
}

// While the overlays are made the whole application is watched for Esc, wherever
// the focus is; a drag's Esc (the object put back), a dialog's and a menu's come
// first.
class EscapeWatch final : public QObject {
public:
    EscapeWatch(QObject* parent, std::function<bool()> stop) : QObject(parent), m_stop(std::move(stop)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            QApplication::activeModalWidget() == nullptr && QApplication::activePopupWidget() == nullptr &&
            m_stop())
            return true;
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool()> m_stop;
};

QAction* autoCheck(QAction* action, const char* name, bool checked)
{
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
}
} // namespace

Tconf::Tconf(session::Model& model, Tmain_w& main_w)
    : m_model(model), m_main(main_w), m_controls(*this, main_w), m_editor(model, *this, main_w),
      m_background([this] { QMetaObject::invokeMethod(this, &Tconf::overlaysReady, Qt::QueuedConnection); })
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
    buildMenu();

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
        if (!m_background.pending() || m_editor.dragging())
            return false;
        cancelOverlays();
        return true;
    });
    m_busyDelay.setSingleShot(true);
    m_busyDelay.setInterval(100);
    connect(&m_busyDelay, &QTimer::timeout, this, &Tconf::busyChanged);

    FormCreate();
}

void Tconf::buildControls()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setMinimumSize(392, 452);
    setCentralWidget(client);

    plik_t = place(new QLineEdit(QStringLiteral("1.txt"), client), "plik_t", 0, 0, 361, 21);
    otworzpl = place(new QPushButton(QStringLiteral("^"), client), "otworzpl", 368, 0, 17, 17);
    QFont bold = otworzpl->font();
    bold.setBold(true);
    otworzpl->setFont(bold);
    otworzpl->setFocusPolicy(Qt::StrongFocus);

    laduj = button(client, "laduj", tr("Ładuj plik obiektów"), 0, 24, 113, 17);
    Bevel1 = place(new Bevel(client), "Bevel1", 0, 48, 113, 9);
    Licz = button(client, "Licz", tr("Licz"), 0, 56, 113, 25);
    Bevel2 = place(new Bevel(client), "Bevel2", 0, 88, 113, 9);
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

    leg1 = place(new ImageWidget(80, 80, false, false, client), "leg1", 304, 224, 80, 80);
    leg2 = place(new ImageWidget(80, 80, false, false, client), "leg2", 304, 312, 80, 80);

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

    connect(linie_pola, &QCheckBox::clicked, this, &Tconf::linie_polaClick);
    connect(ekwipot, &QCheckBox::clicked, this, &Tconf::ekwipotClick);
    connect(ile_linii, &SpinEdit::changed, this, [this] {
        m_overlays.linesChanged();
        if (!m_main.linie_pola_i->isHidden())
            showOverlays();
    });
    connect(krok_ekwi, &QLineEdit::editingFinished, this, [this] {
        m_overlays.levelsChanged();
        if (!m_main.ekwipot_i->isHidden())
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
    connect(m_main.dodatni_v, &QAction::toggled, this, &Tconf::positiveTestChargeChanged);
    connect(Eksportujpole1, &QAction::triggered, this, &Tconf::Eksportujpole1Click);

    Edycja1 = MainMenu1->addMenu(tr("Edycja"));
    Edycja1->setObjectName(QStringLiteral("Edycja1"));
    Cofnij1 = command(Edycja1, tr("Cofnij"), "Cofnij1", {QKeySequence(Qt::CTRL | Qt::Key_Z)});
    Ponow1 = command(Edycja1, tr("Ponów"), "Ponow1",
                     {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    connect(Zapisz1, &QAction::triggered, &m_editor, &ObjectEditor::save);
    connect(Zapiszjako1, &QAction::triggered, &m_editor, &ObjectEditor::saveAs);
    connect(Cofnij1, &QAction::triggered, &m_editor.history(), &QUndoStack::undo);
    connect(Ponow1, &QAction::triggered, &m_editor.history(), &QUndoStack::redo);
    connect(&m_editor.history(), &QUndoStack::canUndoChanged, Cofnij1, &QAction::setEnabled);
    connect(&m_editor.history(), &QUndoStack::canRedoChanged, Ponow1, &QAction::setEnabled);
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
}

void Tconf::FormCreate()
{
    kolor_bClick();
    Open->setDirectory(QCoreApplication::applicationDirPath());
}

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
    if (result != QDialog::Accepted || Open->selectedFiles().isEmpty())
        return false;
    plik_t->setText(Open->selectedFiles().constFirst());
    return true;
}

void Tconf::Otworz1Click()
{
    if (otworzplClick())
        ladujClick();
}

void Tconf::Nowy1Click()
{
    if (!m_editor.maybeSave())
        return;
    m_model.table.liczba_ob = 0;
    cancelOverlays();
    m_editor.cleared();
    // As after loading a file without objects: the field is computed again by "Licz".
    m_overlays.loaded();
    m_overlays.changed();
    liveUpdate(false);
}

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

void Tconf::ladujClick()
{
    if (!m_editor.maybeSave())
        return;
    const std::string fileName = plik_t->text().toLocal8Bit().toStdString();
    objects::LineEnd lineEnd = objects::LineEnd::Lf;
    if (platform::Status s = objects::load(m_model.table, fileName, Auto1->isChecked(), m_controls, &lineEnd); !s.ok()) {
        showErrorBox(this, s.message());
        return;
    }
    cancelOverlays();
    m_editor.loaded(fileName, lineEnd);
    m_overlays.loaded();
}

void Tconf::LiczClick()
{
    const field::ComputeSettings settings = computeSettings();
    field::compute(m_model.field, m_model.table, settings, m_controls);
    // The overlays belong to the computation: made with it, hidden like the threads.
    m_overlays.computed({.bndx = settings.bndx, .bndy = settings.bndy});
    m_main.linie_pola_i->hide();
    m_main.ekwipot_i->hide();
    (void)computeOverlays(OverlayUse::Keep);
}

void Tconf::RysujClick()
{
    render::draw(m_main.obraz->surface(), m_model.field, drawSettings(), m_model.weights, m_controls);
    showOverlays();
}

void Tconf::linie_polaClick()
{
    if (m_overlays.fieldComputed() || !linie_pola->isChecked())
        showOverlays();
}

void Tconf::ekwipotClick()
{
    if (m_overlays.fieldComputed() || !ekwipot->isChecked())
        showOverlays();
}

std::optional<double> Tconf::typedStep(bool& valid) const
{
    const std::string step = krok_ekwi->text().trimmed().toStdString();
    valid = true;
    if (step.empty())
        return std::nullopt;
    // Either decimal separator: the box's users write their locale's.
    const std::optional<double> value = session::parseEquipotentialStep(step, true);
    valid = value.has_value();
    return value;
}

fieldlines::OverlaySettings Tconf::overlayRequest(bool fieldLines, bool equipotentials, bool& valid) const
{
    fieldlines::OverlaySettings settings;
    settings.fieldLines = fieldLines;
    settings.lines.n = ile_linii->spinValue();
    settings.equipotentials = equipotentials;
    settings.levels.step = typedStep(valid);
    return settings;
}

fieldlines::OverlaySettings Tconf::overlaySettings(bool& stepRefused)
{
    bool valid = true;
    fieldlines::OverlaySettings settings = overlayRequest(linie_pola->isChecked(), ekwipot->isChecked(), valid);
    stepRefused = settings.equipotentials && !valid;
    if (stepRefused) {
        showErrorBox(this, "'" + krok_ekwi->text().trimmed().toStdString() + "' is not " + session::kStepExpected);
        settings.equipotentials = false; // the field lines are made all the same
    }
    return settings;
}

bool Tconf::computeOverlays(OverlayUse use)
{
    bool stepRefused = false;
    const fieldlines::OverlaySettings asked = overlaySettings(stepRefused);
    const fieldlines::OverlaySettings missing = m_overlays.missing(asked);
    if ((missing.fieldLines || missing.equipotentials) && !session::overlaysInFrame(m_model.table.inUse().size())) {
        requestOverlays(missing, use, false);
        return !stepRefused;
    }
    if (platform::Status s = m_overlays.complete(m_model, asked); !s.ok()) {
        showErrorBox(this, s.message());
        return false;
    }
    return !stepRefused;
}

double Tconf::potentialAt(int x, int y)
{
    if (!m_overlays.fieldComputed())
        return std::numeric_limits<double>::quiet_NaN();
    const fieldlines::Window window{m_main.bndx->value(), m_main.bndy->value()};
    const auto objects = m_model.table.inUse();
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

bool Tconf::positiveTestCharge() const
{
    return m_main.dodatni_v->isChecked();
}

void Tconf::positiveTestChargeChanged()
{
    // What "Licz" and "Rysuj" would show now: the field image, the threads and the
    // overlays on show, drawn again in the new direction.
    if (m_overlays.fieldComputed() && !m_main.obraz->isHidden())
        liveUpdate(false);
    else if (!m_main.nitki->isHidden())
        rys_nitClick();
    if (!m_main.linie_pola_i->isHidden())
        showOverlays();
}

void Tconf::showOverlays()
{
    const bool hadLines = m_overlays.haveLines();
    (void)computeOverlays(OverlayUse::Show);
    if (!hadLines && m_overlays.haveLines())
        m_linesReversed = false; // made just now, along F
    drawShownOverlays();
}

void Tconf::drawShownOverlays(session::OverlayResult* drawn)
{
    // A layer whose overlay is still being made shows what it showed until it comes.
    const bool coming = m_background.pending() && m_overlayUse == OverlayUse::Show;
    if (drawn && drawn->job.reversed != positiveTestCharge())
        drawn = nullptr;
    if (m_overlays.haveLines() && m_linesReversed != positiveTestCharge()) {
        fieldlines::reverseFieldLines(m_model.overlays.fieldLines);
        m_linesReversed = positiveTestCharge();
    }
    if (linie_pola->isChecked() && m_overlays.haveLines()) {
        if (drawn && drawn->linesLayer)
            m_linesLayer = std::move(*drawn->linesLayer);
        else
            render::drawFieldLinesSmooth(m_linesLayer, m_model.overlays.fieldLines);
        m_main.linie_pola_i->showOverlay(m_linesLayer);
        m_main.linie_pola_i->show();
    } else if (!coming || !linie_pola->isChecked()) {
        m_main.linie_pola_i->hide();
    }
    if (ekwipot->isChecked() && m_overlays.haveLevels()) {
        if (drawn && drawn->levelsLayer)
            m_levelsLayer = std::move(*drawn->levelsLayer);
        else
            render::drawEquipotentialsSmooth(m_levelsLayer, m_model.overlays.equipotentials);
        m_main.ekwipot_i->showOverlay(m_levelsLayer);
        m_main.ekwipot_i->show();
    } else if (!coming || !ekwipot->isChecked()) {
        m_main.ekwipot_i->hide();
    }
}

void Tconf::requestOverlays(const fieldlines::OverlaySettings& asked, OverlayUse use, bool dragging)
{
    const auto objects = m_model.table.inUse();
    session::OverlayJob job{.objects = {objects.begin(), objects.end()},
                            .window = m_overlays.window(),
                            .settings = asked,
                            .reversed = positiveTestCharge()};
    m_overlayUse = use;
    (void)m_background.request(std::move(job), dragging);
    // Esc is watched for while the work goes on.
    qApp->installEventFilter(m_escapeWatch);
    if (!m_busyDelay.isActive() && !(m_main.liczenie_l && m_main.liczenie_l->isVisible()))
        m_busyDelay.start();
}

void Tconf::cancelOverlays()
{
    m_background.cancel();
    busyChanged();
}

void Tconf::finishOverlays()
{
    m_background.waitIdle();
    overlaysReady();
}

void Tconf::busyChanged()
{
    const bool busy = m_background.pending();
    if (!busy) {
        m_busyDelay.stop();
        qApp->removeEventFilter(m_escapeWatch);
    }
    m_main.showBusy(busy && !m_busyDelay.isActive());
}

void Tconf::overlaysReady()
{
    std::optional<session::OverlayResult> result = m_background.take();
    busyChanged();
    if (!result)
        return;
    const auto objects = m_model.table.inUse();
    const fieldlines::Window window = m_overlays.window();
    const bool current = result->id == m_background.latest() && m_overlays.fieldComputed() &&
                         result->job.window.bndx == window.bndx && result->job.window.bndy == window.bndy &&
                         std::equal(objects.begin(), objects.end(), result->job.objects.begin(),
                                    result->job.objects.end());
    // The layers as the background drew them, into the layers on show.
    const auto showDrawn = [this](session::OverlayResult& r) {
        if (r.linesLayer && !m_main.linie_pola_i->isHidden()) {
            m_linesLayer = std::move(*r.linesLayer);
            m_main.linie_pola_i->showOverlay(m_linesLayer);
        }
        if (r.levelsLayer && !m_main.ekwipot_i->isHidden()) {
            m_levelsLayer = std::move(*r.levelsLayer);
            m_main.ekwipot_i->showOverlay(m_levelsLayer);
        }
    };
    if (!current) {
        // A drag's earlier frame: shown in passing on the layers on show, kept nowhere.
        if (m_overlayUse == OverlayUse::Live && result->job.reversed == positiveTestCharge())
            showDrawn(*result);
        return;
    }
    if (!result->status.ok() && m_overlayUse != OverlayUse::Live)
        showErrorBox(this, result->status.message());
    m_overlays.store(m_model, result->made, std::move(result->overlays), m_overlayUse == OverlayUse::Live);
    if (result->made.fieldLines)
        m_linesReversed = result->job.reversed;
    switch (m_overlayUse) {
    case OverlayUse::Keep: break;
    case OverlayUse::Show: drawShownOverlays(&*result); break;
    // As a live update in the frame draws them: the layers' visibility stays.
    case OverlayUse::Live: showDrawn(*result); break;
    }
}

field::ComputeSettings Tconf::computeSettings() const
{
    return {.bndx = m_main.bndx->value(), .bndy = m_main.bndy->value(), .kolornamin = kolornamin->spinValue()};
}

render::DrawSettings Tconf::drawSettings() const
{
    return {.bndx = m_main.bndx->value(),
            .bndy = m_main.bndy->value(),
            .lux = lux->value(),
            .mnoz = mnoz->value(),
            .silatla = silatla->value(),
            .nitki_ch = nitki_ch->isChecked(),
            .positiveTestCharge = positiveTestCharge()};
}

render::ThreadSettings Tconf::threadSettings() const
{
    return {.bndx = m_main.bndx->value(),
            .bndy = m_main.bndy->value(),
            .skok_nitek = skok_nitek->spinValue(),
            .positiveTestCharge = positiveTestCharge()};
}

render::MarkerSettings Tconf::markerSettings() const
{
    return {.Kropki1 = Kropki1->isChecked(), .Nazwy1 = Nazwy1->isChecked()};
}

void Tconf::liveUpdate(bool dragging)
{
    session::LiveSettings settings{.compute = computeSettings(),
                                  .draw = drawSettings(),
                                  .threads = threadSettings(),
                                  .markers = markerSettings(),
                                  .fieldComputed = m_overlays.fieldComputed(),
                                  .threadsShown = !m_main.nitki->isHidden(),
                                  .overlays = {},
                                  .dragging = dragging};
    // Only the overlays on show follow the objects; the others are made again when
    // next shown. A step that is no number was reported when it was drawn last.
    bool stepValid = true;
    settings.overlays = overlayRequest(!m_main.linie_pola_i->isHidden(), !m_main.ekwipot_i->isHidden(), stepValid);
    settings.overlays.equipotentials = settings.overlays.equipotentials && stepValid;
    settings.overlaysInBackground = settings.fieldComputed &&
                                    (settings.overlays.fieldLines || settings.overlays.equipotentials) &&
                                    !session::overlaysInFrame(m_model.table.inUse().size());
    const platform::Status drawn =
        session::liveUpdate(m_model,
                           {m_main.obraz->surface(), m_main.nitki->surface(), m_main.obiekty_i->surface(),
                            &m_linesLayer, &m_levelsLayer},
                           settings, m_controls);
    m_overlays.liveUpdated(settings, drawn.ok());
    if (settings.overlaysInBackground) {
        requestOverlays(settings.overlays, OverlayUse::Live, dragging);
        return;
    }
    // What the background was making is for objects that are no more.
    if (m_background.pending())
        cancelOverlays();
    if (drawn.ok() && settings.overlays.fieldLines) {
        m_linesReversed = settings.draw.positiveTestCharge;
        m_main.linie_pola_i->showOverlay(m_linesLayer);
    }
    if (drawn.ok() && settings.overlays.equipotentials)
        m_main.ekwipot_i->showOverlay(m_levelsLayer);
}

void Tconf::kolor_bClick()
{
    m_model.weights =
        render::kolor_bClick(kolor_b->isChecked(), leg1->surface(), leg2->surface(), silatla->value(), lux->value());
}

void Tconf::leg1r()
{
    render::leg1r(leg1->surface(), m_model.weights, silatla->value());
}

void Tconf::leg2r()
{
    render::leg2r(leg2->surface(), m_model.weights, silatla->value(), lux->value());
}

void Tconf::luxChange()
{
    redrawLegends(render::LegendChange::Lux);
}

void Tconf::silatlaChange()
{
    redrawLegends(render::LegendChange::Silatla);
}

void Tconf::redrawLegends(render::LegendChange change)
{
    render::redrawLegends(change, leg1->surface(), leg2->surface(), m_model.weights, silatla->value(), lux->value());
}

void Tconf::rys_nitClick()
{
    render::drawThreads(m_main.nitki->surface(), m_model.field, threadSettings(), m_controls);
}

void Tconf::hide_nitkiClick()
{
    render::hideThreads(m_controls);
}

void Tconf::pok_obClick()
{
    render::showObjects(m_main.obiekty_i->surface(), m_model.table, markerSettings(), m_controls);
}

void Tconf::Zapiszobraz1Click()
{
    const QString name = askPictureName(*Save, tr("obraz.png"));
    if (name.isEmpty())
        return;
    std::string bytes;
    const auto shown = [](const ImageWidget* layer) { return !layer->isHidden(); };
    if (name.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        // The same picture with its lines as vectors: the layers' own geometry.
        exporting::SvgLayers layers;
        if (shown(m_main.obraz))
            layers.field = &m_main.obraz->surface();
        layers.fieldLines = shown(m_main.linie_pola_i);
        layers.equipotentials = shown(m_main.ekwipot_i);
        if (shown(m_main.nitki))
            layers.threads = skok_nitek->spinValue();
        layers.positiveTestCharge = positiveTestCharge();
        if (shown(m_main.obiekty_i))
            layers.markers = markerSettings();
        bytes = exporting::pictureSvg(m_model, layers);
    } else {
        // As zorvane-render composes it: the overlays smooth between the threads and
        // the markers.
        std::vector<const render::Surface*> below;
        for (const ImageWidget* layer : {m_main.obraz, m_main.nitki}) {
            if (shown(layer))
                below.push_back(&layer->surface());
        }
        std::vector<const render::OverlayLayer*> overlays;
        if (shown(m_main.linie_pola_i))
            overlays.push_back(&m_linesLayer);
        if (shown(m_main.ekwipot_i))
            overlays.push_back(&m_levelsLayer);
        std::vector<const render::Surface*> above;
        if (shown(m_main.obiekty_i))
            above.push_back(&m_main.obiekty_i->surface());
        if (overlays.empty()) {
            below.insert(below.end(), above.begin(), above.end());
            bytes = exporting::picturePng(below, render::kButtonFace);
        } else {
            bytes = exporting::picturePng(below, overlays, above, render::kButtonFace);
        }
    }
    if (platform::Status s = platform::writeFileSafely(name.toLocal8Bit().toStdString(), bytes); !s.ok())
        showErrorBox(this, s.message());
}

void Tconf::Eksportujpole1Click()
{
    const QString name = askSaveName(*Save, tr("pole.npy"));
    if (name.isEmpty())
        return;
    const std::string bytes = exporting::poleNpy(m_model.field.pole);
    if (platform::Status s = platform::writeFileSafely(name.toLocal8Bit().toStdString(), bytes); !s.ok())
        showErrorBox(this, s.message());
}

} // namespace zorvane::ui
