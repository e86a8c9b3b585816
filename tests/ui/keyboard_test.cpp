// The whole program by keyboard, on the real windows (offscreen platform): the Tab
// order, the menus' Alt+letter keys, the objects selected, moved, edited, added and
// removed by keys, and "Plik" -> "Nowy" and "Otwórz plik obiektów...".

#include "scratchdir.h"
#include "ui/application.h"
#include "ui/mnemonics.h"
#include "ui/objectdialog.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <set>

using zorvane::ui::ObjectDialog;
using zorvane::ui::Windows;

namespace {

// Each test gets fresh windows in a fresh scratch directory, sends them keys or triggers, then
// reads back the model, the undo history, the titles and the pixels. init() writes the example
// below to 1.txt, loadExample() loads and draws it through the form's own buttons, and key() sends
// strokes to the control holding the main window's focus. A dialog can block the call that opens
// it, so its answer is queued with whenOpen() before that call. An object in the example is four
// lines (name, x, y, c): index 0 is "plus" at 150, 250 and index 1 is "minus" at 350, 250.
const QByteArray kExample = "plus\n150\n250\n10\nminus\n350\n250\n-10\n//End\n";

// Runs `answer` on the next modal dialog, menu or message box once it is open (of
// the class named, when one is).
void whenOpen(std::function<void(QWidget*)> answer, const char* kind = nullptr, int tries = 200)
{
    // The timer fires inside the nested event loop of the dialog, which is why this works while
    // the opening call is still blocked. The first look comes at once, the later ones 5 ms apart,
    // so it waits about a second and then gives up silently. The answer has to close what it is
    // given, or a blocked caller never returns.
    QTimer::singleShot(tries == 200 ? 0 : 5, [answer, kind, tries] {
        QWidget* open = QApplication::activePopupWidget();
        // A popup goes first: a menu opened over a modal dialog is the one that takes the keys.
        if (open == nullptr)
            open = QApplication::activeModalWidget();
        // With a kind given, a window of another class is left alone and the polling goes on until
        // the right one opens.
        if (open != nullptr && (kind == nullptr || open->inherits(kind)))
            answer(open);
        else if (tries > 0)
            whenOpen(answer, kind, tries - 1);
    });
}

QStringList captions(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text();
    }
    return texts;
}

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

private:
    // Declared before the windows so that it outlives them if the members are destroyed without
    // cleanup().
    std::unique_ptr<zorvane::testing::ScratchDir> m_dir;
    std::unique_ptr<Windows> m_w;
    QStringList m_errors;

    Windows& w() { return *m_w; }
    // The reference points into the live table, so after an add, a remove or an undo the same
    // index may be another object.
    const zorvane::objects::Tobiekt& object(int k) { return w().model().table.obiekty[static_cast<std::size_t>(k)]; }
    int count() { return w().model().table.liczba_ob; }

    void loadExample()
    {
        // The name is relative: it is found because init() made the scratch directory the current
        // one.
        w().conf().plik_t->setText(QStringLiteral("1.txt"));
        w().conf().laduj->click();
        w().conf().Licz->click();
        w().conf().Rysuj->click();
    }

    // A key as the main window's focused control gets it.
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Asks the window, not the application, for its focus control, so keys arrive even when
        // the other window is active. It is looked up on every call because a key may itself move
        // the focus.
        QWidget* focus = w().main_w().focusWidget();
        QTest::keyClick(focus != nullptr ? focus : &w().main_w(), k, modifiers);
    }

    // The focus stops met by Tab from `first` until it comes back.
    static QStringList tabStops(QWidget* first)
    {
        // The window must already be active, since the loop follows the application's focus widget
        // and that one lives in the active window.
        first->setFocus(Qt::TabFocusReason);
        QStringList stops;
        QWidget* at = first;
        // The bound of 60 ends the walk if Tab enters a cycle that never comes back to the first
        // control.
        for (int i = 0; i < 60; ++i) {
            stops << at->objectName();
            QTest::keyClick(at, Qt::Key_Tab);
            at = QApplication::focusWidget();
            if (at == first || at == nullptr)
                break;
        }
        return stops;
    }

    void checkMnemonics(const QList<QAction*>& actions, bool menusOnly, const QString& where)
    {
        // One set for each level: a letter may serve again in a submenu, but not twice among the
        // items shown together.
        std::set<char16_t> letters;
        for (QAction* action : actions) {
            // On a menu bar only the entries that open a menu are checked; the recursion passes
            // false, so inside a menu plain items need a letter too.
            if (action->isSeparator() || (menusOnly && action->menu() == nullptr))
                continue;
            const QChar letter = zorvane::ui::mnemonicOf(action);
            QVERIFY2(!letter.isNull(), qPrintable(where + QStringLiteral(": no key for ") + action->text()));
            // insert() returns false in its second member when the letter was already taken at
            // this level.
            QVERIFY2(letters.insert(letter.unicode()).second,
                     qPrintable(where + QStringLiteral(": ") + letter + QStringLiteral(" twice")));
            // The text is lowered but the letter is not, so this also requires mnemonicOf() to
            // give a lower-case letter.
            QVERIFY(action->text().toLower().contains(letter));
            QVERIFY(!action->text().contains(QLatin1Char('&'))); // the captions stay as they are
            if (action->menu() != nullptr)
                checkMnemonics(action->menu()->actions(), false, where + QStringLiteral(" > ") + action->text());
        }
    }

private slots:
    void initTestCase()
    {
        // Collects the error texts in a list that init() empties, so one test's errors do not
        // reach the next.
        zorvane::ui::setErrorBoxHook([this](const QString& text) { m_errors << text; });
    }

    void init()
    {
        m_errors.clear();
        m_dir = std::make_unique<zorvane::testing::ScratchDir>();
        QVERIFY(QDir::setCurrent(QString::fromStdString(m_dir->dir().string())));
        m_dir->write("1.txt", kExample.toStdString());
        m_w = std::make_unique<Windows>();
        w().show();
        QVERIFY(QTest::qWaitForWindowExposed(&w().main_w()));
    }

    void cleanup()
    {
        // The windows go before the directory they may still use.
        m_w.reset();
        m_dir.reset();
    }

    void tabReachesEveryControl()
    {
        auto& c = w().conf();
        c.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&c));
        QCOMPARE(tabStops(c.plik_t),
                 QStringList({"plik_t", "laduj", "Licz", "Rysuj", "skok_nitek", "rys_nit", "hide_nitki", "pok_ob",
                              "kolornamin", "lux", "mnoz", "poziom_step", "silatla", "kolor_b", "Memo", "linie_pola",
                              "ile_linii", "ekwipot", "krok_ekwi", "otworzpl"}));
        auto& m = w().main_w();
        m.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m));
        QCOMPARE(tabStops(m.bndx), QStringList({"bndx", "bndy", "synchr", "fl_s", "obiekty_i"}));
        // The keys work at those stops: Space for "^" and the check boxes.
        whenOpen([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
        c.activateWindow();
        c.otworzpl->setFocus();
        // Space presses the button; the dialog it opens is rejected by the answer queued above.
        QTest::keyClick(c.otworzpl, Qt::Key_Space);
        QVERIFY(c.kolor_b->isChecked());
        c.kolor_b->setFocus();
        QTest::keyClick(c.kolor_b, Qt::Key_Space);
        QVERIFY(!c.kolor_b->isChecked());
    }

    // A screen reader goes through each window's controls in the order Tab does: the
    // Tab stops, in the order of the accessibility tree, are the stops Tab makes.
    void theReadersOrderIsTheTabOrder()
    {
        const auto treeStops = [](QWidget* window) {
            QStringList stops;
            std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
                QObject* o = node->object();
                if (o != nullptr && o->isWidgetType() && o != window &&
                    (static_cast<QWidget*>(o)->focusPolicy() & Qt::TabFocus) != 0 &&
                    !static_cast<QWidget*>(o)->isHidden() && !o->objectName().isEmpty())
                    stops << o->objectName();
                for (int i = 0; i < node->childCount(); ++i)
                    walk(node->child(i));
            };
            walk(QAccessible::queryAccessibleInterface(window));
            return stops;
        };
        auto& c = w().conf();
        c.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&c));
        QCOMPARE(treeStops(&c), tabStops(c.plik_t));
        auto& m = w().main_w();
        m.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m));
        QCOMPARE(treeStops(&m), tabStops(m.bndx));
    }

    void menusHaveUniqueAltLetters()
    {
        checkMnemonics(w().main_w().menuBar()->actions(), true, QStringLiteral("main"));
        checkMnemonics(w().conf().menuBar()->actions(), true, QStringLiteral("conf"));
        // The picture's menu too.
        loadExample();
        QStringList checked;
        whenOpen([this, &checked](QWidget* popup) {
            auto* menu = qobject_cast<QMenu*>(popup);
            QVERIFY(menu != nullptr);
            checkMnemonics(menu->actions(), false, QStringLiteral("picture"));
            checked = captions(menu);
            menu->close();
        });
        w().main_w().obiekty_i->setFocus();
        key(Qt::Key_N);
        key(Qt::Key_F10, Qt::ShiftModifier);
        QTRY_COMPARE(checked, QStringList({"Dodaj obiekt...", "Edytuj obiekt...", "Usuń obiekt", "Dodaj rząd obiektów...",
                                            "Dodaj pierścień obiektów..."}));
    }

    // Alt+letter opens a menu, the letter alone then chooses in it.
    void altLettersChooseFromTheMenus()
    {
        auto& m = w().main_w();
        m.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m));
        QVERIFY(m.Navigator1->isChecked());
        // The key goes to a slider, not to the menu bar: the Alt letter has to work from wherever
        // the focus is.
        QTest::keyClick(m.bndx, Qt::Key_O, Qt::AltModifier);
        QTRY_VERIFY(QApplication::activePopupWidget() == m.Opcje);
        QTest::keyClick(m.Opcje, Qt::Key_N);
        QTRY_VERIFY(!m.Navigator1->isChecked());
        QVERIFY(!m.nav->isVisible());
        QVERIFY(QApplication::activePopupWidget() == nullptr);
    }

    void objectsBySelectionKeys()
    {
        loadExample();
        auto& m = w().main_w();
        auto& c = w().conf();
        m.activateWindow();
        m.bndx->setFocus();
        QVERIFY(!w().keys().selected());
        QVERIFY(!w().keys().marker()->isVisible());
        key(Qt::Key_N); // from a slider: selects and hands the picture the focus
        QCOMPARE(w().keys().selected(), std::optional<std::size_t>(0));
        QCOMPARE(m.focusWidget(), m.obiekty_i);
        QVERIFY(w().keys().marker()->isVisible());
        QVERIFY(m.windowTitle().startsWith(QStringLiteral("x, y: 150, 250 ")));
        QCOMPARE(m.bndx->value(), 500);
        key(Qt::Key_N);
        QCOMPARE(w().keys().selected(), std::optional<std::size_t>(1));
        QVERIFY(m.windowTitle().startsWith(QStringLiteral("x, y: 350, 250 ")));
        key(Qt::Key_N); // round to the first
        QCOMPARE(w().keys().selected(), std::optional<std::size_t>(0));
        key(Qt::Key_P);
        QCOMPARE(w().keys().selected(), std::optional<std::size_t>(1));

        // Each press one step, the field following at once.
        key(Qt::Key_Left);
        key(Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(object(1).x, 349);
        QCOMPARE(object(1).y, 240);
        QCOMPARE(w().model().field.pole[349][240].z, 10.0f);
        QVERIFY(m.windowTitle().startsWith(QStringLiteral("x, y: 349, 240 ")));
        QVERIFY(c.Memo->toPlainText().contains(QStringLiteral("X: 349 Y: 240")));
        QCOMPARE(w().session().history().count(), 2);

        // A held key: its repeats are one step.
        QTest::keyPress(m.obiekty_i, Qt::Key_Right);
        for (int i = 0; i < 4; ++i) {
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(m.obiekty_i, &repeat);
            QKeyEvent up(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(m.obiekty_i, &up);
        }
        QCOMPARE(object(1).x, 354);
        // X11 may report a repeat as a release and a press at one time.
        for (int i = 0; i < 2; ++i) {
            QKeyEvent up(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
            up.setTimestamp(5000 + static_cast<quint64>(i));
            QApplication::sendEvent(m.obiekty_i, &up);
            QKeyEvent again(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
            again.setTimestamp(5000 + static_cast<quint64>(i));
            QApplication::sendEvent(m.obiekty_i, &again);
        }
        QTest::keyRelease(m.obiekty_i, Qt::Key_Right);
        QCOMPARE(object(1).x, 356);
        QCOMPARE(w().session().history().count(), 3);
        c.Cofnij1->trigger();
        QCOMPARE(object(1).x, 349);
        QCOMPARE(object(1).y, 240);
        c.Cofnij1->trigger();
        QCOMPARE(object(1).y, 250);
        QCOMPARE(w().model().field.pole[349][250].z, 10.0f);

        // Held to the picture at its edge.
        for (int i = 0; i < 3; ++i)
            key(Qt::Key_Right, Qt::ShiftModifier);
        for (int i = 0; i < 20; ++i)
            key(Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(object(1).x, 499);

        // Esc ends the selection; the arrows then move nothing.
        key(Qt::Key_Escape);
        QVERIFY(!w().keys().selected());
        QVERIFY(!w().keys().marker()->isVisible());
        key(Qt::Key_Left);
        QCOMPARE(object(1).x, 499);
    }

    // The marker is the windows' own: no layer holds it, so no export shows it.
    void theSelectionIsInNoExport()
    {
        loadExample();
        auto& m = w().main_w();
        m.obiekty_i->setFocus();
        key(Qt::Key_N);
        const auto* marker = w().keys().marker();
        QVERIFY(marker->isVisible());
        for (const auto* layer : {m.obraz, m.nitki, m.linie_pola_i, m.ekwipot_i, m.obiekty_i})
            QVERIFY(marker != static_cast<const QWidget*>(layer));
        // The pixel at the marker's corner: on screen the marker's, in every layer not.
        const QImage shot = m.grab().toImage();
        // The marker's corner lies 5 pixels up and left of the object. grab() gives device pixels,
        // so the point is scaled by the pixel ratio, while the layers' surfaces are read at 145,
        // 245 unscaled.
        const QPoint corner = m.obiekty_i->mapTo(&m, QPoint(150 - 5, 250 - 5)) * m.devicePixelRatioF();
        QCOMPARE(shot.pixelColor(corner), QColor(Qt::black));
        QVERIFY(m.obiekty_i->surface().pixel(145, 245) != 0);
        QVERIFY(m.obraz->surface().pixel(145, 245) != 0);
        whenOpen([](QWidget* dialog) {
            auto* d = qobject_cast<QFileDialog*>(dialog);
            // Saves into the scratch directory, where the relative name is read back below.
            d->setDirectory(QDir::current());
            d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("shown.png"));
            // accept() is protected in QFileDialog but public in QDialog; being virtual, it still
            // runs the file dialog's own version.
            static_cast<QDialog*>(d)->accept();
        });
        w().conf().Zapiszobraz1->trigger();
        const QImage png(QStringLiteral("shown.png"));
        QCOMPARE(png.size(), QSize(500, 500));
        QVERIFY(png.pixelColor(145, 245) != QColor(Qt::black));
    }

    void editAddAndRemoveByKeys()
    {
        loadExample();
        auto& m = w().main_w();
        m.obiekty_i->setFocus();
        key(Qt::Key_N);
        whenOpen([](QWidget* dialog) {
            auto* d = qobject_cast<ObjectDialog*>(dialog);
            QVERIFY(d != nullptr);
            QCOMPARE(d->x->text(), QStringLiteral("150"));
            d->c->setText(QStringLiteral("25"));
            static_cast<QDialog*>(d)->accept();
        });
        key(Qt::Key_F2);
        QCOMPARE(object(0).c, 25.0f);
        whenOpen([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
        // Return opens the same dialog as F2; rejecting it must leave the 25 set before.
        key(Qt::Key_Return);
        QCOMPARE(object(0).c, 25.0f);

        // Insert at the selected object's cell; the new object is selected.
        whenOpen([](QWidget* dialog) {
            auto* d = qobject_cast<ObjectDialog*>(dialog);
            QVERIFY(d != nullptr);
            QCOMPARE(d->x->text(), QStringLiteral("150"));
            QCOMPARE(d->y->text(), QStringLiteral("250"));
            d->x->setText(QStringLiteral("200"));
            static_cast<QDialog*>(d)->accept();
        });
        key(Qt::Key_Insert);
        QCOMPARE(count(), 3);
        QCOMPARE(object(2).x, 200);
        QCOMPARE(w().keys().selected(), std::optional<std::size_t>(2));

        key(Qt::Key_P);
        key(Qt::Key_P);
        QCOMPARE(w().keys().selected(), std::optional<std::size_t>(0));
        key(Qt::Key_Delete);
        QCOMPARE(count(), 2);
        // Removing index 0 moves the later objects down by one, so "minus" is now first; the undo
        // puts "plus" back at its old index.
        QCOMPARE(object(0).nazwa.view(), std::string_view("minus"));
        QVERIFY(!w().keys().selected());
        w().conf().Cofnij1->trigger();
        QCOMPARE(count(), 3);
        QCOMPARE(object(0).nazwa.view(), std::string_view("plus"));

        // An undone add takes its selection with it.
        key(Qt::Key_P);
        // With nothing selected P starts from the last object, as N starts from the first.
        QCOMPARE(w().keys().selected(), std::optional<std::size_t>(2));
        w().conf().Cofnij1->trigger(); // the delete's undo was the last; now the add
        // Goes one step further back, to the edit of c, which leaves the count at 2.
        w().conf().Cofnij1->trigger();
        QCOMPARE(count(), 2);
        QVERIFY(!w().keys().selected());
        QVERIFY(!w().keys().marker()->isVisible());

        // With no object selected Insert adds at the picture's centre.
        QString proposed;
        whenOpen([&proposed](QWidget* dialog) {
            auto* d = qobject_cast<ObjectDialog*>(dialog);
            proposed = d->x->text() + QLatin1Char(',') + d->y->text();
            d->reject();
        });
        key(Qt::Key_Insert);
        // The centre of the 500 by 500 picture.
        QCOMPARE(proposed, QStringLiteral("250,250"));
    }

    // With "Przyciągaj do siatki" an arrow moves the object to the next grid line
    // that way, Shift+arrow at least ten cells on; a line outside the picture
    // leaves it where it is.
    void arrowsStepAlongTheGrid()
    {
        auto& m = w().main_w();
        loadExample();
        QAction* ten = m.siatka_m->findChild<QAction*>(QStringLiteral("siatka_10"));
        QVERIFY(ten != nullptr);
        ten->trigger();
        QCOMPARE(w().session().values().siatka, 10);
        QVERIFY(m.siatka_i->isVisible());
        m.activateWindow();
        m.obiekty_i->setFocus();
        key(Qt::Key_N); // plus, at 150, 250
        key(Qt::Key_Right);
        QCOMPARE(w().model().table.obiekty[0].x, 160);
        key(Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(w().model().table.obiekty[0].y, 240);
        key(Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(w().model().table.obiekty[0].x, 150);
        m.siatka_m->findChild<QAction*>(QStringLiteral("siatka_25"))->trigger();
        key(Qt::Key_Right); // 150 is on the 25 grid: the next line, 175
        QCOMPARE(w().model().table.obiekty[0].x, 175);
        for (int k = 0; k < 20; ++k)
            key(Qt::Key_Right);
        QCOMPARE(w().model().table.obiekty[0].x, 475); // 500 is outside the picture
        m.siatka_m->findChild<QAction*>(QStringLiteral("siatka_0"))->trigger();
        QVERIFY(!m.siatka_i->isVisible());
        key(Qt::Key_Right);
        QCOMPARE(w().model().table.obiekty[0].x, 476);
    }

    void theMenuKeyOpensThePicturesMenu()
    {
        loadExample();
        auto& m = w().main_w();
        m.bndy->setFocus();
        // Moves the focus from the slider to the picture, so that the menu key below reaches the
        // picture.
        key(Qt::Key_N);
        whenOpen([](QWidget* popup) {
            auto* menu = qobject_cast<QMenu*>(popup);
            QVERIFY(menu != nullptr);
            QTest::keyClick(menu, Qt::Key_U); // "Usuń obiekt" by its letter
        });
        key(Qt::Key_Menu);
        QTRY_COMPARE(count(), 1);
        QCOMPARE(object(0).nazwa.view(), std::string_view("minus"));
    }

    void newAndOpenFromTheFileMenu()
    {
        auto& c = w().conf();
        loadExample();
        QCOMPARE(c.Nowy1->text(), QStringLiteral("Nowy"));
        QCOMPARE(c.Otworz1->text(), QStringLiteral("Otwórz plik obiektów..."));
        QCOMPARE(c.Nowy1->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
        QCOMPARE(c.Otworz1->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
        w().main_w().obiekty_i->setFocus();
        key(Qt::Key_N);
        // This move is the unsaved edit that makes the prompt appear.
        key(Qt::Key_Right);

        // Unsaved edits: asked first; Cancel keeps them.
        whenOpen([](QWidget* box) { qobject_cast<QMessageBox*>(box)->button(QMessageBox::Cancel)->click(); });
        // Sent to the memo, so the shortcut must also win over a text control that has the focus.
        QTest::keyClick(c.Memo, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(count(), 2);
        whenOpen([](QWidget* box) { qobject_cast<QMessageBox*>(box)->button(QMessageBox::Discard)->click(); });
        c.Nowy1->trigger();
        QCOMPARE(count(), 0);
        QVERIFY(!c.isWindowModified());
        // The new document starts with an empty history: the discarded edits cannot be undone back
        // into it.
        QVERIFY(!c.Cofnij1->isEnabled());
        QVERIFY(c.Memo->toPlainText().isEmpty());
        QVERIFY(!w().keys().marker()->isVisible());
        // The cell where "plus" stood is white again, so the picture was cleared along with the
        // table.
        QCOMPARE(w().main_w().obiekty_i->surface().pixel(150, 250), 0xFFFFFF);

        // Built from nothing: the first save asks for a name.
        whenOpen([](QWidget* dialog) {
            auto* d = qobject_cast<ObjectDialog*>(dialog);
            d->nazwa->setText(QStringLiteral("solo"));
            static_cast<QDialog*>(d)->accept();
        });
        w().main_w().obiekty_i->setFocus();
        key(Qt::Key_Insert);
        QCOMPARE(count(), 1);
        QString offered;
        whenOpen([&offered](QWidget* dialog) {
            auto* d = qobject_cast<QFileDialog*>(dialog);
            // Only the proposed path is noted; the dialog is then rejected and nothing is saved.
            offered = d->selectedFiles().value(0);
            d->reject();
        });
        c.activateWindow(); // where a person would press it, after the dialogs
        QVERIFY(QTest::qWaitForWindowActive(&c));
        QTest::keyClick(c.Memo, Qt::Key_S, Qt::ControlModifier);
        QVERIFY2(offered.endsWith(QStringLiteral("/obiekty.txt")), qPrintable(offered));

        // Ctrl+O (the file dialog, then the load) is tried on a real display: see
        // e2e_keys_xvfb.sh.
    }
};

// Runs the private slots in the order of their declaration, with init() before and cleanup() after
// each test.
QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
