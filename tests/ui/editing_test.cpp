// Editing the objects on the picture, driven as a person would: real mouse and key
// events on the offscreen platform; menus, dialogs and message boxes answered by
// timers as they open. Files live in a scratch folder.

#include "field/compute.h"
#include "fieldlines/overlays.h"
#include "fieldlines/potentialgrid.h"
#include "render/compose.h"
#include "render/overlaydrawing.h"
#include "render/smoothoverlays.h"
#include "objects/editing.h"
#include "objects/writer.h"
#include "render/fieldimage.h"
#include "memorysurface.h"
#include "render/threads.h"
#include "scratchdir.h"
#include "syscallwatch.h"
#include "ui/application.h"
#include "ui/arrangementdialog.h"
#include "ui/objectdialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QWindow>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QStatusBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

using zorvane::ui::ObjectDialog;
using zorvane::ui::ArrangementDialog;
using zorvane::ui::Windows;

namespace {

const QByteArray kExample = "plus\n150\n250\n10\nminus\n350\n250\n-10\n//End\n";

// Runs `answer` on the next modal dialog, menu or message box once it is open; gives
// up after a while, so that an answer never waits into the next test.
void whenOpen(std::function<void(QWidget*)> answer, int tries = 200)
{
    QTimer::singleShot(tries == 200 ? 0 : 5, [answer, tries] {
        QWidget* open = QApplication::activePopupWidget();
        if (open == nullptr)
            open = QApplication::activeModalWidget();
        if (open != nullptr)
            answer(open);
        else if (tries > 0)
            whenOpen(answer, tries - 1); // not open yet: look again
    });
}

// Runs `answer` on the next file dialog once it is open, past any box still closing.
void whenFileDialogOpen(std::function<void(QFileDialog*)> answer, int tries = 200)
{
    QTimer::singleShot(5, [answer, tries] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
            answer(dialog);
        else if (tries > 0)
            whenFileDialogOpen(answer, tries - 1);
    });
}

void chooseMenuItem(QWidget* popup, const QString& caption)
{
    auto* menu = qobject_cast<QMenu*>(popup);
    QVERIFY(menu != nullptr);
    for (QAction* action : menu->actions()) {
        if (action->text() == caption) {
            menu->setActiveAction(action);
            QTest::keyClick(menu, Qt::Key_Return);
            return;
        }
    }
    QFAIL(qPrintable("no menu item " + caption));
}

// A right click as the platform reports it to the picture.
void rightClick(QWidget* picture, QPoint at)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, picture->mapToGlobal(at));
    QApplication::sendEvent(picture, &event);
}

void pressButton(QWidget* box, QMessageBox::StandardButton which)
{
    auto* message = qobject_cast<QMessageBox*>(box);
    QVERIFY(message != nullptr);
    message->button(which)->click();
}

} // namespace

class EditingTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<zorvane::testing::ScratchDir> m_dir;
    std::unique_ptr<Windows> m_w;
    QStringList m_errors;

    Windows& w() { return *m_w; }
    const zorvane::objects::Tobiekt& object(int k) { return w().model().table.obiekty[static_cast<std::size_t>(k)]; }
    QWidget* picture() { return w().main_w().obiekty_i; }
    // Pointer events go through the window, as the window system delivers them, so
    // that each also carries its position in the window.
    QWindow* window() { return w().main_w().windowHandle(); }
    QPoint inWindow(QPoint p) { return picture()->mapTo(&w().main_w(), p); }

    void loadExample(bool compute)
    {
        w().conf().plik_t->setText(QStringLiteral("1.txt"));
        w().conf().laduj->click();
        if (compute) {
            w().conf().Licz->click();
            w().conf().Rysuj->click();
        }
    }

    void drag(QPoint from, QPoint to, bool escape = false)
    {
        QTest::mouseMove(window(), inWindow(from));
        QTest::mousePress(window(), Qt::LeftButton, {}, inWindow(from));
        const QPoint step = from + (to - from) / 2;
        QTest::mouseMove(window(), inWindow(step));
        QTest::mouseMove(window(), inWindow(to));
        QCoreApplication::processEvents();
        if (escape)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : picture(), Qt::Key_Escape);
        QTest::mouseRelease(window(), Qt::LeftButton, {}, inWindow(to));
        QCoreApplication::processEvents();
    }

    // The picture's layers against what "Licz", "Rysuj" and "Pokaż obiekty" draw from
    // the table as it stands now.
    void expectPictureMatchesCommands()
    {
        auto& m = w().main_w();
        auto field = std::make_unique<zorvane::field::FieldState>();
        struct : zorvane::platform::Controls {
            void setCaption(zorvane::platform::Control, std::string_view) override {}
            void setVisible(zorvane::platform::Control, bool) override {}
            void setPosition(zorvane::platform::Control, std::int32_t) override {}
            void setMaximum(zorvane::platform::Control, std::int32_t) override {}
            void setFocus(zorvane::platform::Control) override {}
            void click(zorvane::platform::Control) override {}
            void setLines(zorvane::platform::Control, std::span<const std::string>) override {}
        } none;
        zorvane::field::compute(*field, w().model().table, w().session().computeSettings(), none);
        zorvane::render::MemorySurface obraz(500, 500);
        zorvane::render::draw(obraz, *field, w().session().drawSettings(), w().model().weights, none);
        for (int y = 0; y < 500; y += 7)
            for (int x = 0; x < 500; x += 7)
                QCOMPARE(m.obraz->surface().pixel(x, y), obraz.pixel(x, y));
        QCOMPARE(std::memcmp(&field->pole, &w().model().field.pole, sizeof field->pole), 0);
    }

    // The overlay layers against the overlays made afresh for the table as it stands
    // (the field lines along -F when `reversed`).
    void expectOverlaysMatchTheObjects(bool reversed = false)
    {
        auto& c = w().conf();
        auto& m = w().main_w();
        zorvane::fieldlines::OverlaySettings settings{.fieldLines = true, .equipotentials = true};
        settings.lines.n = c.ile_linii->spinValue();
        zorvane::fieldlines::Overlays made;
        const zorvane::field::ComputeSettings window = w().session().computeSettings();
        QVERIFY(zorvane::fieldlines::computeOverlays(w().model().table.inUse(), {window.bndx, window.bndy}, settings,
                                                     made)
                    .ok());
        if (reversed)
            zorvane::fieldlines::reverseFieldLines(made.fieldLines);
        // Drawn smooth: the layers show the overlay images.
        zorvane::render::OverlayLayer lines(500, 500);
        zorvane::render::OverlayLayer levels(500, 500);
        zorvane::render::drawFieldLinesSmooth(lines, made.fieldLines);
        zorvane::render::drawEquipotentialsSmooth(levels, made.equipotentials);
        const QImage shownLines = m.linie_pola_i->shownImage();
        const QImage shownLevels = m.ekwipot_i->shownImage();
        QCOMPARE(shownLines.format(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < 500; ++y) {
            const auto* a = reinterpret_cast<const std::uint32_t*>(shownLines.constScanLine(y));
            const auto* b = reinterpret_cast<const std::uint32_t*>(shownLevels.constScanLine(y));
            for (int x = 0; x < 500; ++x) {
                QCOMPARE(a[x], lines.premultiplied(x, y));
                QCOMPARE(b[x], levels.premultiplied(x, y));
            }
        }
    }

private slots:
    void initTestCase()
    {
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
        m_w.reset();
        m_dir.reset();
    }

    void dragMovesTheObjectAndTheFieldFollows()
    {
        loadExample(true);
        auto& c = w().conf();
        const QString liczCaption = c.Licz->text();
        drag({150, 250}, {170, 262});
        QCOMPARE(object(0).x, 170);
        QCOMPARE(object(0).y, 262);
        expectPictureMatchesCommands();
        QCOMPARE(w().model().field.pole[170][262].z, 10.0f);
        QCOMPARE(c.Licz->text(), liczCaption);
        QVERIFY(c.Memo->toPlainText().startsWith(QStringLiteral("Nazwa: plus X: 170 Y: 262 C: 10")));
        QVERIFY(!w().main_w().p1->isVisible() && !w().main_w().p2->isVisible());
        QVERIFY(w().main_w().windowTitle().startsWith(QStringLiteral("x, y: 170, 262 ")));
        QCOMPARE(c.windowTitle(), QStringLiteral("Konfiguracja (próbny ujemny)[*]"));
        QVERIFY(c.isWindowModified());

        // One step back and forth, with the picture following each.
        QVERIFY(c.Cofnij1->isEnabled());
        c.Cofnij1->trigger();
        QCOMPARE(object(0).x, 150);
        QCOMPARE(object(0).y, 250);
        expectPictureMatchesCommands();
        QCOMPARE(c.windowTitle(), QStringLiteral("Konfiguracja (próbny ujemny)"));
        c.Ponow1->trigger();
        QCOMPARE(object(0).x, 170);
        expectPictureMatchesCommands();
    }

    // At screen scales above 1 a cell is several screen pixels: the drag takes the
    // cell drawn under the screen pixel, as the readout does (also run at scale 2).
    void aDragTakesTheCellUnderTheScreenPixel()
    {
        loadExample(false);
        auto& m = w().main_w();
        const qreal ratio = m.devicePixelRatioF();
        const QPointF origin = QPointF(m.obiekty_i->mapTo(&m, QPoint(0, 0))) * ratio;
        // The bottom-right screen pixel of the cell, as the window system gives it.
        const auto lastPixelOf = [&](int x, int y) {
            const QPointF pixel(std::ceil(origin.x() + (x + 1) * ratio) - 1, std::ceil(origin.y() + (y + 1) * ratio) - 1);
            return pixel / ratio;
        };
        ulong time = 1000;
        const auto send = [&](QPointF at, Qt::MouseButtons buttons, Qt::MouseButton button, QEvent::Type type) {
            qt_handleMouseEvent(m.windowHandle(), at, m.mapToGlobal(at), buttons, button, type, Qt::NoModifier,
                                static_cast<int>(time += 20));
            QCoreApplication::processEvents();
        };
        send(lastPixelOf(150, 250), Qt::NoButton, Qt::NoButton, QEvent::MouseMove);
        send(lastPixelOf(150, 250), Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
        send(lastPixelOf(160, 255), Qt::LeftButton, Qt::NoButton, QEvent::MouseMove);
        send(lastPixelOf(170, 262), Qt::LeftButton, Qt::NoButton, QEvent::MouseMove);
        send(lastPixelOf(170, 262), Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
        QCOMPARE(object(0).x, 170);
        QCOMPARE(object(0).y, 262);
    }

    void dragIsHeldToThePictureAndEscPutsTheObjectBack()
    {
        loadExample(true);
        auto& c = w().conf();
        drag({350, 250}, {380, 240}, true);
        QCOMPARE(object(1).x, 350);
        QCOMPARE(object(1).y, 250);
        QVERIFY(!c.Cofnij1->isEnabled());
        expectPictureMatchesCommands();

        // Dragged past the edge: held to the last pixel.
        QTest::mousePress(window(), Qt::LeftButton, {}, inWindow({350, 250}));
        QTest::mouseMove(window(), inWindow({420, 300}));
        QTest::mouseMove(window(), inWindow({700, -40}));
        QTest::mouseRelease(window(), Qt::LeftButton, {}, inWindow({700, -40}));
        QCoreApplication::processEvents();
        QCOMPARE(object(1).x, 499);
        QCOMPARE(object(1).y, 0);
    }

    void aClickOrADoubleClickIsNoEdit()
    {
        loadExample(false);
        auto& c = w().conf();
        QTest::mouseClick(window(), Qt::LeftButton, {}, inWindow({150, 250}));
        QTest::mouseMove(window(), inWindow({151, 250})); // less than the start-drag distance
        QCOMPARE(object(0).x, 150);
        QVERIFY(!c.Cofnij1->isEnabled());
        QTest::mouseDClick(window(), Qt::LeftButton, {}, inWindow({150, 250}));
        QCOMPARE(c.Rysuj->text(), QStringLiteral("Rysuj (0, 0)")); // "Rysuj" ran, before any computation
        QVERIFY(!c.Cofnij1->isEnabled());
    }

    // A drag starts once the pointer has moved 3 pixels from the press, so that an
    // object can be placed a few cells away; less is a click.
    void aDragStartsAtThreePixels()
    {
        loadExample(true);
        struct Case {
            QPoint to;
            int x, y;
        };
        for (const Case& k : {Case{{152, 250}, 150, 250}, Case{{151, 251}, 150, 250}, Case{{153, 250}, 153, 250},
                              Case{{152, 251}, 152, 251}}) {
            QTest::mouseMove(window(), inWindow({object(0).x, object(0).y}));
            QTest::mousePress(window(), Qt::LeftButton, {}, inWindow({object(0).x, object(0).y}));
            QTest::mouseMove(window(), inWindow(k.to));
            QCoreApplication::processEvents();
            QTest::mouseRelease(window(), Qt::LeftButton, {}, inWindow(k.to));
            QCoreApplication::processEvents();
            QCOMPARE(object(0).x, k.x);
            QCOMPARE(object(0).y, k.y);
            if (object(0).x != 150 || object(0).y != 250)
                w().session().undo(); // each case from the object's own cell
            QCOMPARE(object(0).x, 150);
        }
    }

    void beforeAComputationOnlyTheMarkersMove()
    {
        loadExample(false);
        drag({150, 250}, {100, 100});
        QCOMPARE(object(0).x, 100);
        QCOMPARE(w().main_w().obiekty_i->surface().pixel(100, 100), 0x00FFFF);
        QCOMPARE(w().main_w().obiekty_i->surface().pixel(150, 250), 0xFFFFFF);
        QCOMPARE(w().model().field.stala, 0.0f);
    }

    void addEditAndDeleteFromTheMenu()
    {
        loadExample(true);
        auto& c = w().conf();
        // Add at the pointer's cell.
        whenOpen([](QWidget* menu) { chooseMenuItem(menu, QStringLiteral("Dodaj obiekt...")); });
        whenOpen([](QWidget* dialog) {
            auto* d = qobject_cast<ObjectDialog*>(dialog);
            QVERIFY(d != nullptr);
            QCOMPARE(d->x->text(), QStringLiteral("40"));
            QCOMPARE(d->y->text(), QStringLiteral("60"));
            d->nazwa->setText(QStringLiteral("Łódź"));
            d->c->setText(QStringLiteral("-5"));
            d->accept();
        });
        rightClick(picture(), {40, 60});
        QTRY_COMPARE(w().model().table.liczba_ob, 3);
        QCOMPARE(object(2).nazwa.view(), std::string_view("\xC5\x81\xC3\xB3\x64\xC5\xBA"));
        QCOMPARE(object(2).c, -5.0f);
        expectPictureMatchesCommands();

        // Edit it: a refused value keeps the dialog open with the reason.
        whenOpen([](QWidget* menu) { chooseMenuItem(menu, QStringLiteral("Edytuj obiekt...")); });
        whenOpen([](QWidget* dialog) {
            auto* d = qobject_cast<ObjectDialog*>(dialog);
            QVERIFY(d != nullptr);
            QCOMPARE(d->nazwa->text(), QStringLiteral("Łódź"));
            d->x->setText(QStringLiteral("12 "));
            d->accept();
            QVERIFY(d->isVisible());
            QCOMPARE(d->problem->text(), QStringLiteral("'12 ' is not a valid integer value."));
            d->nazwa->setText(QStringLiteral("//End"));
            d->x->setText(QStringLiteral("12"));
            d->accept();
            QVERIFY(d->isVisible());
            d->nazwa->setText(QStringLiteral("z"));
            d->c->setText(QStringLiteral("2147483647"));
            d->accept();
        });
        rightClick(picture(), {41, 61});
        QTRY_COMPARE(object(2).x, 12);
        QCOMPARE(object(2).nazwa.view(), std::string_view("z"));
        QCOMPARE(object(2).c, 2147483648.0f);

        // Delete the first object; undo brings it back in its place.
        whenOpen([](QWidget* menu) { chooseMenuItem(menu, QStringLiteral("Usuń obiekt")); });
        rightClick(picture(), {150, 250});
        QTRY_COMPARE(w().model().table.liczba_ob, 2);
        QCOMPARE(object(0).nazwa.view(), std::string_view("minus"));
        expectPictureMatchesCommands();
        w().main_w().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w().main_w()));
        QTest::keyClick(w().main_w().bndx, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w().model().table.liczba_ob, 3);
        QCOMPARE(object(0).nazwa.view(), std::string_view("plus"));
        QVERIFY(c.Memo->toPlainText().startsWith(QStringLiteral("Nazwa: plus X: 150")));
    }

    // A ring and a row from the picture's menu, prefilled from the pointer's cell,
    // each one step: one Ctrl+Z takes the whole of it away. Past 500 the dialog
    // stays open and says how many fit.
    void aRingAndARowAreOneStepEach()
    {
        loadExample(true);
        auto& c = w().conf();
        whenOpen([](QWidget* menu) { chooseMenuItem(menu, QStringLiteral("Dodaj pierścień obiektów...")); });
        whenOpen([](QWidget* dialog) {
            auto* d = qobject_cast<ArrangementDialog*>(dialog);
            QVERIFY(d != nullptr);
            QCOMPARE(d->x1->value(), 250);
            QCOMPARE(d->y1->value(), 260);
            d->radius->setValue(100);
            d->count->setValue(499);
            d->accept();
            QVERIFY(d->isVisible());
            QCOMPARE(d->problem->text(), QStringLiteral("Obiektów może być najwyżej 500: zmieści się jeszcze 498."));
            d->count->setValue(24);
            d->c->setValue(-3);
            d->accept();
        });
        rightClick(picture(), {250, 260});
        QTRY_COMPARE(w().model().table.liczba_ob, 26);
        QCOMPARE(object(2).x, 350);
        QCOMPARE(object(2).y, 260);
        QCOMPARE(object(2).c, -3.0f);
        QCOMPARE(object(25).nazwa.view(), std::string_view("pier\xC5\x9B\x63ie\xC5\x84 24"));
        expectPictureMatchesCommands();

        whenOpen([](QWidget* menu) { chooseMenuItem(menu, QStringLiteral("Dodaj rząd obiektów...")); });
        whenOpen([](QWidget* dialog) {
            auto* d = qobject_cast<ArrangementDialog*>(dialog);
            QVERIFY(d != nullptr);
            QCOMPARE(d->x1->value(), 100);
            QCOMPARE(d->x2->value(), 190);
            d->accept();
        });
        rightClick(picture(), {100, 400});
        QTRY_COMPARE(w().model().table.liczba_ob, 36);
        QCOMPARE(object(35).x, 190);
        QCOMPARE(object(35).y, 400);

        w().main_w().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w().main_w()));
        QTest::keyClick(w().main_w().bndx, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w().model().table.liczba_ob, 26);
        QTest::keyClick(w().main_w().bndx, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w().model().table.liczba_ob, 2);
        QVERIFY(!c.Cofnij1->isEnabled());
        expectPictureMatchesCommands();
    }

    void aNameLeftAsShownKeepsItsBytes()
    {
        m_dir->write("1.txt", "\xB3\xF3\xBF\n1\n2\n3\n//End\n"); // Windows-1250, not UTF-8
        loadExample(false);
        whenOpen([](QWidget* menu) { chooseMenuItem(menu, QStringLiteral("Edytuj obiekt...")); });
        whenOpen([](QWidget* dialog) {
            auto* d = qobject_cast<ObjectDialog*>(dialog);
            QVERIFY(d != nullptr);
            QCOMPARE(d->nazwa->text(), QStringLiteral("łóż"));
            d->y->setText(QStringLiteral("4"));
            d->accept();
        });
        rightClick(picture(), {1, 2});
        QTRY_COMPARE(object(0).y, 4);
        QCOMPARE(object(0).nazwa.view(), std::string_view("\xB3\xF3\xBF"));
    }

    // A load reuses the table's records, so a shorter name leaves the longer one's
    // bytes behind its length; they are no part of the object.
    void anEditThatChangesNothingIsNoEdit()
    {
        m_dir->write("1.txt", "a much longer name\n1\n2\n3\n//End\n");
        loadExample(false);
        m_dir->write("1.txt", "b\n1\n2\n3\n//End\n");
        loadExample(false);
        QCOMPARE(object(0).nazwa.view(), std::string_view("b"));
        whenOpen([](QWidget* menu) { chooseMenuItem(menu, QStringLiteral("Edytuj obiekt...")); });
        whenOpen([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->accept(); });
        rightClick(picture(), {1, 2});
        QTest::qWait(50);
        QVERIFY(!w().conf().isWindowModified());
        QVERIFY(!w().conf().Cofnij1->isEnabled());
    }

    void undoKeysInTheFileNameUndoItsText()
    {
        loadExample(false);
        drag({150, 250}, {100, 100});
        auto& c = w().conf();
        c.activateWindow();
        c.plik_t->setFocus();
        QTest::keyClicks(c.plik_t, QStringLiteral("x"));
        QTest::keyClick(c.plik_t, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(c.plik_t->text(), QStringLiteral("1.txt"));
        QCOMPARE(object(0).x, 100); // the objects' edit stays
    }

    void saveWritesTheFileItCameFromKeepingItsLineEnds()
    {
        m_dir->write("1.txt", "plus\r\n150\r\n250\r\n10\r\n//End\r\n");
        loadExample(false);
        drag({150, 250}, {160, 250});
        auto& c = w().conf();
        QTest::keyClick(&c, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(m_errors.isEmpty());
        QFile saved(QStringLiteral("1.txt"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("plus\r\n160\r\n250\r\n10\r\n//End\r\n"));
        QCOMPARE(c.windowTitle(), QStringLiteral("Konfiguracja (próbny ujemny)"));
        QVERIFY(w().document().maybeSave()); // nothing unsaved: no question
    }

    // Another program wrote the file since it was loaded: the save asks before it
    // replaces it; cancel leaves both, "Zapisz jako..." saves elsewhere, "Zastąp"
    // replaces it; saved once, the next save checks against what it wrote.
    void aSaveAsksBeforeReplacingAFileChangedOnDisk()
    {
        loadExample(false);
        drag({150, 250}, {160, 250});
        auto& c = w().conf();
        const QByteArray theirs = kExample.chopped(6) + "theirs\n1\n2\n3\n//End\n";
        const auto writeTheirs = [&] {
            QFile file(QStringLiteral("1.txt"));
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(theirs);
        };
        const auto fileHolds = [](const QByteArray& bytes) {
            QFile file(QStringLiteral("1.txt"));
            return file.open(QIODevice::ReadOnly) && file.readAll() == bytes;
        };
        writeTheirs();
        const auto answer = [](const QString& caption, std::function<void()> then = {}) {
            whenOpen([caption, then](QWidget* box) {
                auto* message = qobject_cast<QMessageBox*>(box);
                QVERIFY(message != nullptr);
                QCOMPARE(message->objectName(), QStringLiteral("changedOnDisk"));
                QVERIFY2(message->text().startsWith(QStringLiteral("Plik zmienił się na dysku")),
                         qPrintable(message->text()));
                QCOMPARE(message->defaultButton(), message->button(QMessageBox::Cancel));
                if (caption.isEmpty()) {
                    message->button(QMessageBox::Cancel)->click();
                    return;
                }
                for (QAbstractButton* button : message->buttons())
                    if (button->text() == caption) {
                        if (then)
                            then(); // for the dialog the button opens
                        button->click();
                        return;
                    }
                QStringList texts;
                for (QAbstractButton* button : message->buttons())
                    texts << button->text();
                QFAIL(qPrintable("no button " + caption + " among " + texts.join(QLatin1Char(','))));
            });
        };
        answer({}); // cancel
        c.Zapisz1->trigger();
        QVERIFY(fileHolds(theirs));
        QVERIFY(c.isWindowModified());

        // "Zapisz jako..." asks for a name, offering the file's own.
        QString offered;
        answer(QStringLiteral("Zapisz jako..."), [&offered] {
            whenFileDialogOpen([&offered](QFileDialog* d) {
                offered = d->selectedFiles().value(0);
                d->reject();
            });
        });
        c.Zapisz1->trigger();
        QCOMPARE(offered, QDir::current().absoluteFilePath(QStringLiteral("1.txt")));
        QVERIFY(fileHolds(theirs));
        QVERIFY(c.isWindowModified());

        // 1.txt loaded again as it is now (the edits let go), then written over by
        // another program.
        whenOpen([](QWidget* box) { pressButton(box, QMessageBox::Discard); });
        c.laduj->click();
        QCOMPARE(w().model().table.inUse().size(), std::size_t{3});
        drag({150, 250}, {170, 250});
        c.Zapisz1->trigger(); // unchanged on disk: no question
        QVERIFY(m_errors.isEmpty());
        QVERIFY(!c.isWindowModified());
        drag({170, 250}, {180, 250});
        c.Zapisz1->trigger(); // what it wrote itself: no question
        QVERIFY(!c.isWindowModified());
        writeTheirs();
        drag({180, 250}, {190, 250});
        answer(QStringLiteral("Zastąp"));
        c.Zapisz1->trigger();
        QVERIFY(!c.isWindowModified());
        QFile replaced(QStringLiteral("1.txt"));
        QVERIFY(replaced.open(QIODevice::ReadOnly));
        QVERIFY(replaced.readAll().startsWith("plus\n190\n"));
        QVERIFY(m_errors.isEmpty());
    }

    // A slow disk: the save is written and synced off the windows' thread, which
    // goes on (a drag, the readout) while the "*" stays until the new file is in
    // place; a second save waits behind the first and writes what it was asked.
    void aSlowSaveKeepsTheWindowsGoing()
    {
        namespace calls = zorvane::testing::syscalls;
        loadExample(false);
        drag({150, 250}, {160, 250});
        auto& c = w().conf();
        calls::holdSyncs();
        // Should the windows wait for the disk, they get it back after a while.
        std::thread unstick([] {
            std::this_thread::sleep_for(std::chrono::seconds(5));
            calls::releaseSyncs();
        });
        c.Zapisz1->trigger();
        const bool held = calls::syncsWaiting() == 1;
        QVERIFY2(held, "the save was written on the windows' thread");
        QVERIFY(c.isWindowModified());
        QVERIFY(w().document().saving());
        drag({160, 250}, {170, 250}); // the windows answer meanwhile
        QCOMPARE(object(0).x, 170);
        c.Zapisz1->trigger(); // queued behind the first
        QVERIFY(c.isWindowModified());
        QFile file(QStringLiteral("1.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), kExample); // nothing replaced yet
        file.close();
        calls::releaseSyncs();
        unstick.join();
        w().document().waitSaves();
        QVERIFY(!w().document().saving());
        QVERIFY(!c.isWindowModified());
        QVERIFY(m_errors.isEmpty());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith("plus\n170\n"));
        QCOMPARE(zorvane::testing::listing(m_dir->dir()), std::vector<std::string>{"1.txt"});
    }

    // Stopped with unsaved edits, the program keeps a copy of the objects, and the
    // next start offers it: taken, the objects come back unsaved, belonging to their
    // file; the copy goes either way, and nothing unsaved keeps none.
    void unsavedObjectsOfAStoppedRunAreOfferedAtTheNextStart()
    {
        const QString state = QString::fromStdString(m_dir->path("state"));
        qputenv("XDG_STATE_HOME", state.toLocal8Bit());
        loadExample(false);
        QVERIFY(w().document().keepRecoveryCopy());
        QVERIFY(!QDir(state + QStringLiteral("/zorvane")).exists()
                || QDir(state + QStringLiteral("/zorvane")).isEmpty()); // nothing unsaved
        drag({150, 250}, {160, 250});
        QVERIFY(w().document().keepRecoveryCopy());
        m_w.reset();

        m_w = std::make_unique<Windows>();
        w().show();
        whenOpen([](QWidget* box) {
            auto* message = qobject_cast<QMessageBox*>(box);
            QVERIFY(message != nullptr);
            QCOMPARE(message->objectName(), QStringLiteral("recovery"));
            QVERIFY2(message->text().contains(QDir::current().absoluteFilePath(QStringLiteral("1.txt"))),
                     qPrintable(message->text()));
            pressButton(box, QMessageBox::Yes);
        });
        w().conf().offerRecovery();
        QCOMPARE(object(0).x, 160);
        QVERIFY(w().conf().isWindowModified());
        QVERIFY(QDir(state + QStringLiteral("/zorvane")).isEmpty());
        w().conf().Zapisz1->trigger();
        w().document().waitSaves();
        QFile saved(QStringLiteral("1.txt"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.readAll().startsWith("plus\n160\n"));
        QVERIFY(!w().conf().isWindowModified());

        // Declined: the copy goes, the objects stay as they are.
        drag({160, 250}, {170, 250});
        QVERIFY(w().document().keepRecoveryCopy());
        m_w.reset();
        m_w = std::make_unique<Windows>();
        w().show();
        whenOpen([](QWidget* box) { pressButton(box, QMessageBox::No); });
        w().conf().offerRecovery();
        QCOMPARE(w().model().table.inUse().size(), std::size_t{0});
        QVERIFY(QDir(state + QStringLiteral("/zorvane")).isEmpty());
        qunsetenv("XDG_STATE_HOME");
    }

    void saveAsNamesTheFileAndAFailureKeepsTheEdits()
    {
        loadExample(false);
        drag({150, 250}, {160, 250});
        auto& c = w().conf();
        whenOpen([](QWidget* dialog) {
            auto* d = qobject_cast<QFileDialog*>(dialog);
            QVERIFY(d != nullptr);
            d->selectFile(QDir::current().absoluteFilePath(QStringLiteral("new.txt")));
            static_cast<QDialog*>(d)->accept();
        });
        c.Zapiszjako1->trigger();
        QCOMPARE(c.plik_t->text(), QDir::current().absoluteFilePath(QStringLiteral("new.txt")));
        QFile saved(QStringLiteral("new.txt"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("plus\n160\n250\n10\nminus\n350\n250\n-10\n//End\n"));
        QFile old(QStringLiteral("1.txt"));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), kExample);

        // The file's name now names a folder: the save fails with the reason and the
        // edits stay unsaved.
        drag({160, 250}, {170, 250});
        QVERIFY(QFile::remove(QStringLiteral("new.txt")));
        QVERIFY(QDir().mkdir(QStringLiteral("new.txt")));
        QTest::keyClick(c.Memo, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(m_errors, QStringList{QStringLiteral("File access denied.")});
        QVERIFY(c.isWindowModified());
        QVERIFY(QFileInfo(QStringLiteral("new.txt")).isDir());
    }

    // The file dialogs open in the working folder, then in the folder used last: the
    // objects file loaded, or the folder a file was chosen or saved in; a name typed
    // there is looked up there.
    void theFileDialogsOpenInTheFolderUsedLast()
    {
        auto& c = w().conf();
        const auto canonical = [](const QString& folder) { return QDir(folder).canonicalPath(); };
        const QString here = QDir::currentPath();
        QCOMPARE(canonical(c.Open->directory().path()), canonical(here));
        QVERIFY(QDir().mkdir(QStringLiteral("saved")) && QDir().mkdir(QStringLiteral("typed")));
        QFile::copy(QStringLiteral("1.txt"), QStringLiteral("typed/t.txt"));
        QFile::copy(QStringLiteral("1.txt"), QStringLiteral("saved/s.txt"));

        loadExample(false);
        drag({150, 250}, {160, 250});
        whenOpen([](QWidget* dialog) {
            auto* d = qobject_cast<QFileDialog*>(dialog);
            QVERIFY(d != nullptr);
            d->selectFile(QDir::current().absoluteFilePath(QStringLiteral("saved/new.txt")));
            static_cast<QDialog*>(d)->accept();
        });
        c.Zapiszjako1->trigger();
        QVERIFY(QFile::exists(QStringLiteral("saved/new.txt")));
        // Right after "Zapisz jako...", "Otwórz plik obiektów..." opens where it saved, and
        // a name typed there is that folder's file.
        QString openedIn;
        whenOpen([&openedIn](QWidget* dialog) {
            auto* d = qobject_cast<QFileDialog*>(dialog);
            QVERIFY(d != nullptr);
            openedIn = d->directory().path();
            d->selectFile(QStringLiteral("s.txt"));
            static_cast<QDialog*>(d)->accept();
        });
        c.Otworz1->trigger();
        QCOMPARE(canonical(openedIn), canonical(here + QStringLiteral("/saved")));
        QCOMPARE(m_errors, QStringList());
        QCOMPARE(QFileInfo(c.plik_t->text()).canonicalFilePath(), QFileInfo(QStringLiteral("saved/s.txt")).canonicalFilePath());

        // A file loaded by its typed name: its folder is the one used last.
        c.plik_t->setText(QStringLiteral("typed/t.txt"));
        c.laduj->click();
        QCOMPARE(canonical(c.Open->directory().path()), canonical(here + QStringLiteral("/typed")));
        QCOMPARE(canonical(c.Save->directory().path()), canonical(here + QStringLiteral("/typed")));
    }

    // Once a picture has been drawn, "Nowy" and "Otwórz plik obiektów..." compute and
    // draw the new objects' field at once: after 1.txt, "Nowy" and one object added
    // show that one object's field, never the old one under the new names.
    void otherObjectsNeverStandOnTheOldField()
    {
        auto& c = w().conf();
        loadExample(true);
        c.Nowy1->trigger();
        QCOMPARE(w().model().table.liczba_ob, 0);
        QVERIFY(w().session().overlays().fieldComputed());
        expectPictureMatchesCommands();
        whenOpen([](QWidget* menu) { chooseMenuItem(menu, QStringLiteral("Dodaj obiekt...")); });
        whenOpen([](QWidget* dialog) {
            auto* d = qobject_cast<ObjectDialog*>(dialog);
            QVERIFY(d != nullptr);
            d->c->setText(QStringLiteral("10"));
            d->accept();
        });
        rightClick(picture(), {120, 200});
        QTRY_COMPARE(w().model().table.liczba_ob, 1);
        QCOMPARE(object(0).x, 120);
        expectPictureMatchesCommands();

        m_dir->write("two.txt", "a\n300\n100\n-20\nb\n60\n420\n5\n//End\n");
        // The name first, then the question about the added object.
        whenOpen([](QWidget* dialog) {
            auto* d = qobject_cast<QFileDialog*>(dialog);
            QVERIFY(d != nullptr);
            d->selectFile(QDir::current().absoluteFilePath(QStringLiteral("two.txt")));
            whenOpen([](QWidget* box) { pressButton(box, QMessageBox::Discard); });
            static_cast<QDialog*>(d)->accept();
        });
        c.Otworz1->trigger();
        QTRY_COMPARE(w().model().table.liczba_ob, 2);
        expectPictureMatchesCommands();
    }

    // Before any picture, the four steps stay: "Nowy" and a load leave "Licz" to
    // compute; "Obraz na bieżąco" (off at start) computes and draws on every load,
    // edit and setting change.
    void thePictureFollowsAtOnceWithObrazNaBiezaco()
    {
        auto& c = w().conf();
        QVERIFY(!c.obraz_biezacy->isChecked());
        loadExample(false);
        c.Nowy1->trigger();
        QVERIFY(!w().session().overlays().fieldComputed());
        loadExample(false);
        QVERIFY(!w().session().overlays().fieldComputed());

        c.obraz_biezacy->trigger();
        QTRY_VERIFY(w().session().overlays().fieldComputed());
        expectPictureMatchesCommands();
        m_dir->write("1.txt", "q\n250\n250\n30\n//End\n");
        c.laduj->click();
        QCOMPARE(w().model().table.liczba_ob, 1);
        expectPictureMatchesCommands();
        const zorvane::render::ColourValue before = w().main_w().obraz->surface().pixel(200, 250);
        c.silatla->setPosition(c.silatla->value() / 2);
        QTRY_VERIFY(w().main_w().obraz->surface().pixel(200, 250) != before);
        expectPictureMatchesCommands();
        w().main_w().bndx->setPosition(300);
        QTRY_COMPARE(w().model().field.zakres_x, 300);
        QCOMPARE(c.Licz->text(), QStringLiteral("Licz (300, %1)").arg(w().main_w().bndy->value()));
    }

    // "Przyciągaj do siatki": a drag ends on the grid's nearest point (one undo step,
    // the field following), a new object is proposed there; the lines are no layer,
    // so the saved picture is the same with the grid on.
    void dragsAndNewObjectsLandOnTheGrid()
    {
        auto& m = w().main_w();
        auto& c = w().conf();
        loadExample(true);
        const QString before = QStringLiteral("before.png");
        const auto savePicture = [&c](const QString& name) {
            whenOpen([name](QWidget* dialog) {
                auto* d = qobject_cast<QFileDialog*>(dialog);
                QVERIFY(d != nullptr);
                d->setDirectory(QDir::current());
                d->selectNameFilter(d->nameFilters().value(0));
                d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
                static_cast<QDialog*>(d)->accept();
            });
            c.Zapiszobraz1->trigger();
        };
        savePicture(before);
        m.siatka_m->findChild<QAction*>(QStringLiteral("siatka_10"))->trigger();
        QVERIFY(m.siatka_i->isVisible());
        const QString withGrid = QStringLiteral("grid.png");
        savePicture(withGrid);
        QFile a(before), b(withGrid);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QCOMPARE(a.readAll(), b.readAll());

        whenOpen([](QWidget* menu) { chooseMenuItem(menu, QStringLiteral("Dodaj obiekt...")); });
        QString proposed;
        whenOpen([&proposed](QWidget* dialog) {
            auto* d = qobject_cast<ObjectDialog*>(dialog);
            QVERIFY(d != nullptr);
            proposed = d->x->text() + QLatin1Char(',') + d->y->text();
            d->accept();
        });
        rightClick(picture(), {44, 66});
        QTRY_COMPARE(w().model().table.liczba_ob, 3);
        QCOMPARE(proposed, QStringLiteral("40,70"));
        drag({150, 250}, {163, 257});
        QCOMPARE(object(0).x, 160);
        QCOMPARE(object(0).y, 260);
        expectPictureMatchesCommands();
        c.Cofnij1->trigger();
        QCOMPARE(object(0).x, 150);
        QCOMPARE(object(0).y, 250);
    }

    // "Przykłady": an example opens as its file would, its description in the status
    // line; the first save asks for a name, offering the example's in the dialog's
    // folder, and never writes the example itself.
    void anExampleOpensAsAFileAndSavesUnderANewName()
    {
        auto& c = w().conf();
        QAction* capacitor = c.Przyklady1->findChild<QAction*>(QStringLiteral("Przyklad6"));
        QVERIFY(capacitor != nullptr);
        QVERIFY(!capacitor->toolTip().isEmpty());
        const QString examplePath = QStringLiteral(ZORVANE_EXAMPLES_DIR "/capacitor.txt");
        QFile example(examplePath);
        QVERIFY(example.open(QIODevice::ReadOnly));
        const QByteArray bytes = example.readAll();
        capacitor->trigger();
        QCOMPARE(w().model().table.liczba_ob, 22);
        QCOMPARE(QFileInfo(c.plik_t->text()).canonicalFilePath(), QFileInfo(examplePath).canonicalFilePath());
        QCOMPARE(c.statusBar()->currentMessage(), capacitor->statusTip());
        // Other objects: the description goes with the example.
        c.Nowy1->trigger();
        QCOMPARE(c.statusBar()->currentMessage(), QString());
        capacitor->trigger();

        QString offered;
        whenOpen([&offered](QWidget* dialog) {
            auto* d = qobject_cast<QFileDialog*>(dialog);
            QVERIFY(d != nullptr);
            offered = d->selectedFiles().value(0);
            d->selectFile(QDir::current().absoluteFilePath(QStringLiteral("plates.txt")));
            static_cast<QDialog*>(d)->accept();
        });
        QTest::keyClick(c.Memo, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(QFileInfo(offered).fileName(), QStringLiteral("capacitor.txt"));
        QVERIFY2(QFileInfo(offered).absolutePath() != QFileInfo(examplePath).absolutePath(), qPrintable(offered));
        QFile saved(QStringLiteral("plates.txt"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), bytes);

        // Saved under its own name, it is the user's file: the next save asks nothing.
        drag({150, 180}, {150, 200});
        QTest::keyClick(c.Memo, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!c.isWindowModified());
        example.close();
        QVERIFY(example.open(QIODevice::ReadOnly));
        QCOMPARE(example.readAll(), bytes);
    }

    // The save dialog also serves pictures: objects never loaded or saved are not
    // offered the picture's last name.
    void saveAsOffersNoPictureName()
    {
        auto& c = w().conf();
        whenOpen([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
        c.Zapiszobraz1->trigger();
        QString offered;
        whenOpen([&offered](QWidget* dialog) {
            auto* d = qobject_cast<QFileDialog*>(dialog);
            QVERIFY(d != nullptr);
            offered = d->selectedFiles().value(0);
            static_cast<QDialog*>(d)->reject();
        });
        QVERIFY(!w().document().saveAs());
        QVERIFY2(offered.endsWith(QStringLiteral("/obiekty.txt")), qPrintable(offered));
    }

    void unsavedEditsAskBeforeTheyAreLost()
    {
        loadExample(false);
        drag({150, 250}, {160, 250});
        auto& c = w().conf();

        // Loading another file: cancel keeps everything; discard loads.
        whenOpen([](QWidget* box) {
            QCOMPARE(qobject_cast<QMessageBox*>(box)->text(), QStringLiteral("Zapisać zmiany w pliku obiektów?"));
            pressButton(box, QMessageBox::Cancel);
        });
        c.laduj->click();
        QCOMPARE(object(0).x, 160);
        whenOpen([](QWidget* box) { pressButton(box, QMessageBox::Discard); });
        c.laduj->click();
        QCOMPARE(object(0).x, 150);
        QVERIFY(!c.Cofnij1->isEnabled()); // a load clears the history

        // Quitting: cancel keeps the program running; save writes first.
        drag({150, 250}, {165, 250});
        whenOpen([](QWidget* box) { pressButton(box, QMessageBox::Cancel); });
        w().main_w().Koniec1->trigger();
        QVERIFY(w().main_w().isVisible());
        whenOpen([](QWidget* box) { pressButton(box, QMessageBox::Save); });
        QVERIFY(w().document().maybeSave());
        QFile saved(QStringLiteral("1.txt"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.readAll().startsWith("plus\n165\n"));
    }

    // "Koniec" with unsaved edits asks once for both windows: "Anuluj" leaves both
    // open, "Odrzuć" closes both, and the quit that follows (which closes every
    // window) asks nothing more.
    void quittingAsksOnceForBothWindows()
    {
        auto& m = w().main_w();
        auto& c = w().conf();
        loadExample(false);
        drag({150, 250}, {160, 250});
        for (const QMessageBox::StandardButton answer : {QMessageBox::Cancel, QMessageBox::Discard}) {
            int asked = 0;
            QTimer answering;
            connect(&answering, &QTimer::timeout, [&asked, answer] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    ++asked;
                    pressButton(box, answer);
                }
            });
            answering.start(5);
            m.Koniec1->trigger();
            if (answer == QMessageBox::Discard)
                QApplication::closeAllWindows(); // what the quit does once the loop runs
            QCOMPARE(asked, 1);
            QCOMPARE(m.isVisible(), answer == QMessageBox::Cancel);
            QCOMPARE(c.isVisible(), answer == QMessageBox::Cancel);
        }
    }

    // Every answer to the question about unsaved edits has its own Alt letter, and
    // Alt with the letter of "Odrzuć" answers it.
    void theQuestionsAnswersHaveAltLetters()
    {
        loadExample(false);
        drag({150, 250}, {160, 250});
        QStringList letters;
        whenOpen([&letters](QWidget* box) {
            auto* message = qobject_cast<QMessageBox*>(box);
            QVERIFY(message != nullptr);
            // A box the keys left open is cancelled, so that the test goes on.
            QTimer::singleShot(200, message, [message] { message->button(QMessageBox::Cancel)->click(); });
            QChar discard;
            for (QAbstractButton* button : message->buttons()) {
                const QString text = button->text();
                QCOMPARE(text.count(QLatin1Char('&')), 1);
                const QChar letter = text.at(text.indexOf(QLatin1Char('&')) + 1).toLower();
                QVERIFY2(!letters.contains(letter), qPrintable(text));
                letters << letter;
                if (message->buttonRole(button) == QMessageBox::DestructiveRole)
                    discard = letter;
            }
            QVERIFY(discard.isLetter());
            QApplication::setActiveWindow(message); // Alt letters work in the active window
            QTest::keyClick(message, discard.toLatin1(), Qt::AltModifier);
        });
        QVERIFY(w().document().maybeSave()); // answered "Odrzuć"
        QCOMPARE(letters.size(), 3);
        QCOMPARE(object(0).x, 160);
    }

    // The overlays: off at start; made by "Licz" and hidden with it, drawn by "Rysuj",
    // following every edit while shown.
    void fieldLinesAndEquipotentials()
    {
        auto& c = w().conf();
        auto& m = w().main_w();
        loadExample(true);
        QVERIFY(m.linie_pola_i->isHidden() && m.ekwipot_i->isHidden());
        c.linie_pola->click();
        c.ekwipot->click();
        QVERIFY(!m.linie_pola_i->isHidden() && !m.ekwipot_i->isHidden()); // the field is computed: shown at once
        c.Licz->click();
        QVERIFY(m.linie_pola_i->isHidden() && m.ekwipot_i->isHidden());
        c.Rysuj->click();
        QVERIFY(!m.linie_pola_i->isHidden() && !m.ekwipot_i->isHidden());
        expectOverlaysMatchTheObjects();

        drag({150, 250}, {150, 200});
        // Few objects: made within the frame, nothing left to the background.
        QVERIFY(!c.overlaysBusy());
        expectOverlaysMatchTheObjects();
        c.Cofnij1->trigger();
        QVERIFY(!c.overlaysBusy());
        expectOverlaysMatchTheObjects();

        c.linie_pola->click();
        QVERIFY(m.linie_pola_i->isHidden());

        c.krok_ekwi->setText(QStringLiteral("abc"));
        c.Rysuj->click();
        QCOMPARE(m_errors, QStringList{QStringLiteral("'abc' is not a positive number (the step between levels)")});
        m_errors.clear();
        c.krok_ekwi->setText(QStringLiteral("0,01"));
        c.Licz->click();
        c.Rysuj->click();
        QVERIFY(m_errors.isEmpty());
        QCOMPARE(w().model().overlays.equipotentials.step, 0.01);
    }

    // Among many objects the overlays are made off the windows' thread: after a drag
    // the picture is what "Licz" and "Rysuj" draw for where the object rests, and Esc
    // stops a computation, the layers left showing what they showed.
    void overlaysAmongManyObjectsCatchUpAndStopOnEsc()
    {
        auto& c = w().conf();
        auto& m = w().main_w();
        QVERIFY(QFile::copy(QStringLiteral(ZORVANE_EXAMPLES_DIR "/random500.txt"), QStringLiteral("random500.txt")));
        c.plik_t->setText(QStringLiteral("random500.txt"));
        c.laduj->click();
        c.linie_pola->click();
        c.ekwipot->click();
        c.Licz->click();
        c.finishOverlays();
        c.Rysuj->click();
        c.finishOverlays();
        QVERIFY(!m.linie_pola_i->isHidden() && !m.ekwipot_i->isHidden());
        expectOverlaysMatchTheObjects();

        // The object the pointer takes: the one under it (objects may share a cell).
        const QPoint from(object(0).x, object(0).y);
        const std::optional<std::size_t> index = zorvane::objects::objectAt(w().model().table, from.x(), from.y());
        QVERIFY(index.has_value());
        const QPoint to = from + QPoint(from.x() < 250 ? 40 : -40, from.y() < 250 ? 30 : -30);
        drag(from, to);
        c.finishOverlays();
        QVERIFY(!c.overlaysBusy());
        QCOMPARE(object(static_cast<int>(*index)).x, to.x());
        QCOMPARE(object(static_cast<int>(*index)).y, to.y());
        expectPictureMatchesCommands();
        expectOverlaysMatchTheObjects();

        // Undo asks for the overlays of the old place; Esc stops them at once.
        const QImage lines = m.linie_pola_i->shownImage();
        const QImage levels = m.ekwipot_i->shownImage();
        c.Cofnij1->trigger();
        QVERIFY(c.overlaysBusy());
        QTest::keyClick(&m, Qt::Key_Escape);
        QVERIFY(!c.overlaysBusy());
        c.finishOverlays();
        QCoreApplication::processEvents();
        QCOMPARE(object(static_cast<int>(*index)).x, from.x());
        QVERIFY(!m.linie_pola_i->isHidden() && !m.ekwipot_i->isHidden());
        QCOMPARE(m.linie_pola_i->shownImage(), lines);
        QCOMPARE(m.ekwipot_i->shownImage(), levels);
        // The field image follows at once; "Rysuj" brings the overlays up to date.
        expectPictureMatchesCommands();
        c.Rysuj->click();
        c.finishOverlays();
        expectOverlaysMatchTheObjects();

        // The positive test charge: the field lines made again, along -F.
        m.dodatni_v->trigger();
        c.finishOverlays();
        expectOverlaysMatchTheObjects(true);
        m.dodatni_v->trigger();
        c.finishOverlays();
        expectOverlaysMatchTheObjects();
        QVERIFY(m_errors.isEmpty());
    }

    // A refusal the background made for "Licz" whose news is still on its way when a
    // drag begins is for objects about to move: no error box comes in the drag.
    void aDragSupersedesAResultOnItsWay()
    {
        auto& c = w().conf();
        auto& m = w().main_w();
        QVERIFY(QFile::copy(QStringLiteral(ZORVANE_EXAMPLES_DIR "/random500.txt"), QStringLiteral("random500.txt")));
        c.plik_t->setText(QStringLiteral("random500.txt"));
        c.laduj->click();
        c.linie_pola->click();
        c.ekwipot->click();
        c.krok_ekwi->setText(QStringLiteral("1e-9"));
        c.Licz->click();
        // Made, its news queued but not yet handled.
        w().session().waitOverlays();
        const QPoint from(object(0).x, object(0).y);
        const std::optional<std::size_t> index = zorvane::objects::objectAt(w().model().table, from.x(), from.y());
        QVERIFY(index.has_value());
        const QPoint to = from + QPoint(from.x() < 250 ? 40 : -40, 0);
        ulong time = 1000;
        const auto send = [&](QPoint at, Qt::MouseButtons buttons, Qt::MouseButton button, QEvent::Type type) {
            const QPointF inW = inWindow(at);
            qt_handleMouseEvent(m.windowHandle(), inW, m.mapToGlobal(inW), buttons, button, type, Qt::NoModifier,
                                static_cast<int>(time += 20));
        };
        send(from, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
        send(from + (to - from) / 2, Qt::LeftButton, Qt::NoButton, QEvent::MouseMove);
        QCoreApplication::processEvents();
        send(to, Qt::LeftButton, Qt::NoButton, QEvent::MouseMove);
        send(to, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
        QCoreApplication::processEvents();
        c.finishOverlays();
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));
        QCOMPARE(QPoint(object(static_cast<int>(*index)).x, object(static_cast<int>(*index)).y), to);
        // Asked again, the refusal is shown.
        c.Licz->click();
        c.finishOverlays();
        QCOMPARE(m_errors.size(), 1);
        QVERIFY2(m_errors.constFirst().startsWith(QStringLiteral("The equipotential step 1e-09 gives ")),
                 qPrintable(m_errors.constFirst()));
    }

    void positiveTestChargeAndProbe()
    {
        auto& c = w().conf();
        auto& m = w().main_w();
        loadExample(true);
        QVERIFY(!m.dodatni_v->isChecked());
        QVERIFY(!m.sonda_v->isChecked());
        QVERIFY(m.findChild<QStatusBar*>() == nullptr);
        const zorvane::render::ColourValue before = m.obraz->surface().pixel(100, 100);
        // Switched on: the field image is drawn with the directions of -F, and back.
        m.dodatni_v->trigger();
        zorvane::render::DrawSettings reversed = w().session().drawSettings();
        QVERIFY(reversed.positiveTestCharge);
        const auto& cell = w().model().field.pole[100][100];
        QCOMPARE(m.obraz->surface().pixel(100, 100),
                 zorvane::render::cellColour(cell, reversed, w().model().weights) & 0xFFFFFF);
        QVERIFY(m.obraz->surface().pixel(100, 100) != before);
        m.dodatni_v->trigger();
        QCOMPARE(m.obraz->surface().pixel(100, 100), before);

        // The probe: the grid's components and the potential --potential-npy writes.
        m.sonda_v->trigger();
        QVERIFY(m.statusBar()->isVisible());
        auto objects = w().model().table.inUse();
        const zorvane::fieldlines::PotentialGrid grid =
            zorvane::fieldlines::potentialGrid(zorvane::fieldlines::Sources(objects), {500, 500});
        QCOMPARE(w().session().potentialAt(120, 300), grid.at(120, 300));
        QVERIFY(std::isnan(w().session().potentialAt(150, 250))); // the object "plus"
        const QString text = m.probeText(120, 300);
        QVERIFY(text.contains(QLocale().toString(static_cast<double>(c.skladowa_x(120, 300)), 'g', 5)));
        QVERIFY(text.contains(QLocale().toString(grid.at(120, 300), 'g', 5)));
        // A click away from the objects fixes the second point: the difference follows.
        QTest::mouseClick(window(), Qt::LeftButton, {}, inWindow(QPoint(200, 200)));
        const QString withDifference = m.probeText(120, 300);
        QVERIFY(withDifference.contains(QStringLiteral("(200, 200)")));
        QVERIFY(withDifference.contains(QLocale().toString(grid.at(120, 300) - grid.at(200, 200), 'g', 5)));
        m.sonda_v->trigger();
        QVERIFY(!m.statusBar()->isVisible());
    }

    // The probe over an object's own cell says the pointer is on it (the grid's |F|
    // there is the object's |C|); after an add or a delete under a pointer that keeps
    // still, the title and the probe line show the field as it is now.
    void theProbeAndTheTitleFollowTheObjects()
    {
        auto& m = w().main_w();
        loadExample(true);
        m.sonda_v->trigger();
        QTest::mouseMove(window(), inWindow({150, 250}));
        QCOMPARE(m.sonda_l->text(), QStringLiteral("Wskaźnik jest na obiekcie „plus” (C: 10)"));
        QTest::mouseMove(window(), inWindow({40, 60}));
        const QString title = m.windowTitle();
        const QString probe = m.sonda_l->text();
        QVERIFY(probe.contains(QStringLiteral("|F|")));

        whenOpen([](QWidget* menu) { chooseMenuItem(menu, QStringLiteral("Dodaj obiekt...")); });
        whenOpen([](QWidget* dialog) { static_cast<QDialog*>(dialog)->accept(); });
        rightClick(picture(), {40, 60});
        QTRY_COMPARE(w().model().table.liczba_ob, 3);
        QCOMPARE(m.sonda_l->text(), QStringLiteral("Wskaźnik jest na obiekcie „obiekt 3” (C: 10)"));
        QVERIFY(m.windowTitle() != title);
        QVERIFY(m.windowTitle().startsWith(QStringLiteral("x, y: 40, 60 ")));

        whenOpen([](QWidget* menu) { chooseMenuItem(menu, QStringLiteral("Usuń obiekt")); });
        rightClick(picture(), {40, 60});
        QTRY_COMPARE(w().model().table.liczba_ob, 2);
        QCOMPARE(m.windowTitle(), title);
        QCOMPARE(m.sonda_l->text(), probe);
    }

    // On a 1920 x 1080 screen at the scale the run has, both windows lie wholly on
    // it, every control of the settings window can be reached (it scrolls if it must),
    // and the readout names the cell the picture shows under the pointer, also when
    // the picture is shown smaller to fit.
    void bothWindowsFitTheScreen()
    {
        auto& m = w().main_w();
        auto& c = w().conf();
        w().fitOnScreen();
        const QRect free = m.screen()->availableGeometry();
        for (QWidget* window : std::initializer_list<QWidget*>{&m, &c})
            QVERIFY2(free.contains(window->frameGeometry()), qPrintable(window->objectName()));
        const QRect seen(c.centralWidget()->mapTo(&c, QPoint(0, 0)), c.centralWidget()->size());
        const bool scrolls = c.centralWidget()->objectName() == QLatin1String("scroll");
        for (QWidget* control : {static_cast<QWidget*>(c.linie_pola), static_cast<QWidget*>(c.ekwipot),
                                 static_cast<QWidget*>(c.krok_ekwi)}) {
            const QRect at(control->mapTo(&c, QPoint(0, 0)), control->size());
            QVERIFY2(scrolls || seen.contains(at), qPrintable(control->objectName()));
        }
        loadExample(true);
        QTest::mouseMove(window(), picture()->mapTo(&m, m.cellOnLayer({150, 250})));
        QVERIFY2(m.windowTitle().startsWith(QStringLiteral("x, y: 150, 250 ")), qPrintable(m.windowTitle()));
        if (m.devicePixelRatioF() >= 2)
            QCOMPARE(m.shownPictureSize(), 250); // one screen pixel a picture pixel
    }

    // The settings window's title names the test charge the directions are shown
    // for, with or without unsaved edits.
    void theSettingsTitleNamesTheTestCharge()
    {
        auto& c = w().conf();
        auto& m = w().main_w();
        loadExample(false);
        struct Case {
            bool positive, edited;
            QString title;
        };
        for (const Case& k : {Case{true, false, QStringLiteral("Konfiguracja (próbny dodatni)")},
                              Case{true, true, QStringLiteral("Konfiguracja (próbny dodatni)[*]")},
                              Case{false, true, QStringLiteral("Konfiguracja (próbny ujemny)[*]")},
                              Case{false, false, QStringLiteral("Konfiguracja (próbny ujemny)")}}) {
            if (m.dodatni_v->isChecked() != k.positive)
                m.dodatni_v->trigger();
            if (c.isWindowModified() != k.edited) {
                if (k.edited)
                    drag({150, 250}, {160, 250});
                else
                    c.Cofnij1->trigger();
            }
            QCOMPARE(c.windowTitle(), k.title);
            QCOMPARE(c.isWindowModified(), k.edited);
        }
    }

    // With the positive test charge the field lines run along -F, also when "Licz"
    // has made them again since they were last drawn.
    void fieldLinesAlongTheTestChargeAfterEveryLicz()
    {
        auto& c = w().conf();
        auto& m = w().main_w();
        loadExample(true);
        c.linie_pola->click();
        m.dodatni_v->trigger();
        zorvane::fieldlines::OverlaySettings settings{.fieldLines = true};
        settings.lines.n = c.ile_linii->spinValue();
        zorvane::fieldlines::Overlays alongF;
        QVERIFY(zorvane::fieldlines::computeOverlays(w().model().table.inUse(), {500, 500}, settings, alongF).ok());
        QVERIFY(!alongF.fieldLines.empty());
        for (int run = 0; run < 3; ++run) {
            c.Licz->click();
            c.Rysuj->click();
            QVERIFY(!m.linie_pola_i->isHidden());
            const auto& shown = w().model().overlays.fieldLines;
            QCOMPARE(shown.size(), alongF.fieldLines.size());
            for (std::size_t k = 0; k < shown.size(); ++k) {
                QCOMPARE(shown[k].points.front().x, alongF.fieldLines[k].points.back().x);
                QCOMPARE(shown[k].points.front().y, alongF.fieldLines[k].points.back().y);
            }
        }
        m.dodatni_v->trigger();
    }

    void picturesAndDataOutOfTheWindows()
    {
        auto& c = w().conf();
        auto& m = w().main_w();
        loadExample(true);
        c.linie_pola->click();
        const auto saveAs = [&](QAction* action, const QString& name) {
            whenOpen([name](QWidget* dialog) {
                auto* d = qobject_cast<QFileDialog*>(dialog);
                QVERIFY(d != nullptr);
                // Typed into the name field, as a person would.
                auto* field = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                QVERIFY(field != nullptr);
                d->setDirectory(QDir::current());
                field->setText(name);
                static_cast<QDialog*>(d)->accept();
            });
            action->trigger();
            QFile f(name);
            if (!f.open(QIODevice::ReadOnly))
                return QByteArray();
            return f.readAll();
        };

        const QImage png = QImage::fromData(saveAs(c.Zapiszobraz1, QStringLiteral("obraz.png")), "PNG");
        QCOMPARE(png.size(), QSize(500, 500));
        // The field lines smooth between the threads and the markers.
        zorvane::render::MemorySurface expected(500, 500);
        const zorvane::render::Surface* layers[] = {&m.obraz->surface(), &m.nitki->surface()};
        zorvane::render::compose(layers, zorvane::render::kButtonFace, expected);
        zorvane::render::OverlayLayer lines(500, 500);
        zorvane::render::drawFieldLinesSmooth(lines, w().model().overlays.fieldLines);
        zorvane::render::composeOver(lines, expected);
        zorvane::render::coverWith(m.obiekty_i->surface(), expected);
        for (int y = 0; y < 500; y += 3) {
            for (int x = 0; x < 500; x += 3) {
                const QRgb p = png.pixel(x, y);
                QCOMPARE(qBlue(p) * 65536 + qGreen(p) * 256 + qRed(p), expected.pixel(x, y));
            }
        }

        const QByteArray svg = saveAs(c.Zapiszobraz1, QStringLiteral("obraz.svg"));
        QVERIFY(svg.startsWith("<?xml"));
        QCOMPARE(svg.count("class=\"field-line\""), static_cast<qsizetype>(w().model().overlays.fieldLines.size()));
        QCOMPARE(svg.count("class=\"equipotential\""), 0);

        const QByteArray npy = saveAs(c.Eksportujpole1, QStringLiteral("pole.npy"));
        QVERIFY(npy.startsWith("\x93NUMPY"));
        QVERIFY(npy.contains("'shape': (501, 501, 3)"));
        QCOMPARE(npy.size() % 64, static_cast<qsizetype>((501 * 501 * 12) % 64));
        QCOMPARE(std::memcmp(npy.constData() + npy.size() - sizeof(zorvane::field::Pole), &w().model().field.pole,
                             sizeof(zorvane::field::Pole)),
                 0);
    }

    // The navigator's square is an indicator: the pointer reaches the picture under it
    // (the readout, a drag, the menu), and its hint still shows there.
    void theNavigatorLetsThePointerThrough()
    {
        m_dir->write("1.txt", "under\n444\n444\n10\n//End\n");
        loadExample(true);
        auto& m = w().main_w();
        QVERIFY(m.nav_base->isVisible());
        QTest::mouseMove(window(), inWindow({444, 446}));
        QTest::mouseMove(window(), inWindow({444, 444}));
        QVERIFY2(m.windowTitle().startsWith(QStringLiteral("x, y: 444, 444 ")), qPrintable(m.windowTitle()));
        QString offered;
        whenOpen([&offered](QWidget* menu) {
            for (QAction* action : qobject_cast<QMenu*>(menu)->actions())
                offered += action->text() + QLatin1Char('|');
            qobject_cast<QMenu*>(menu)->close();
        });
        QTest::mouseClick(window(), Qt::RightButton, {}, inWindow({444, 444}));
        QTRY_COMPARE(offered, QStringLiteral("Dodaj obiekt...|Edytuj obiekt...|Usuń obiekt||Dodaj rząd obiektów...|"
                                             "Dodaj pierścień obiektów...|"));
        drag({444, 444}, {300, 310});
        QCOMPARE(object(0).x, 300);
        QCOMPARE(object(0).y, 310);
    }

    // A refused equipotential step concerns the equipotentials alone: the field lines
    // are made and drawn, and the message names the step (and, when it is too fine,
    // the steps that work).
    void aRefusedStepKeepsTheFieldLines_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("message");
        QTest::newRow("0") << QStringLiteral("0") << QStringLiteral("'0' is not a positive number (the step between levels)");
        QTest::newRow("-1") << QStringLiteral("-1")
                            << QStringLiteral("'-1' is not a positive number (the step between levels)");
        QTest::newRow("1e-4") << QStringLiteral("1e-4") << QStringLiteral("The equipotential step 0.0001 gives ");
        QTest::newRow("1e-9") << QStringLiteral("1e-9") << QStringLiteral("The equipotential step 1e-09 gives ");
        QTest::newRow("abc") << QStringLiteral("abc")
                             << QStringLiteral("'abc' is not a positive number (the step between levels)");
    }

    void aRefusedStepKeepsTheFieldLines()
    {
        QFETCH(QString, step);
        QFETCH(QString, message);
        auto& c = w().conf();
        auto& m = w().main_w();
        loadExample(true);
        c.linie_pola->click();
        c.ekwipot->click();
        c.krok_ekwi->setText(step);
        m_errors.clear();
        c.Licz->click();
        QVERIFY(!m_errors.isEmpty());
        QVERIFY2(m_errors.constFirst().startsWith(message), qPrintable(m_errors.constFirst()));
        if (message.contains(QStringLiteral(" gives ")))
            QVERIFY2(m_errors.constFirst().contains(QStringLiteral(" and more work here.")),
                     qPrintable(m_errors.constFirst()));
        c.Rysuj->click();
        QVERIFY(!m.linie_pola_i->isHidden());
        QVERIFY(m.ekwipot_i->isHidden());
        QVERIFY(!w().model().overlays.fieldLines.empty());
        // The lines follow an edit too.
        drag({150, 250}, {150, 200});
        QVERIFY(!m.linie_pola_i->isHidden());
        QVERIFY(!w().model().overlays.fieldLines.empty());
        m_errors.clear();
        c.krok_ekwi->clear();
        c.Rysuj->click();
        expectOverlaysMatchTheObjects();
    }

    // Ctrl+Z after an edit of the objects undoes that edit, also while the file name
    // has the focus; a name the program put there is no step of the field's undo.
    void undoAfterAnEditUndoesItWhereverTheFocusIs()
    {
        auto& c = w().conf();
        c.activateWindow();
        c.plik_t->setFocus();
        c.plik_t->selectAll();
        QTest::keyClicks(c.plik_t, QStringLiteral("quadrupole.txt"));
        c.plik_t->setText(QStringLiteral("1.txt")); // as the file dialog sets it
        loadExample(false);
        drag({150, 250}, {100, 100});
        c.plik_t->setFocus();
        QTest::keyClick(c.plik_t, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(c.plik_t->text(), QStringLiteral("1.txt"));
        QCOMPARE(object(0).x, 150);
        QTest::keyClick(c.plik_t, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(object(0).x, 100);
        QCOMPARE(c.plik_t->text(), QStringLiteral("1.txt"));
    }

    // "Zapisz obraz..." offers PNG and SVG; a name without an extension gets the
    // chosen kind's.
    void thePictureIsSavedAsTheChosenKind()
    {
        auto& c = w().conf();
        loadExample(true);
        const auto save = [&](const QString& name, int filter) {
            QStringList filters;
            whenOpen([&filters, name, filter](QWidget* dialog) {
                auto* d = qobject_cast<QFileDialog*>(dialog);
                QVERIFY(d != nullptr);
                filters = d->nameFilters();
                d->setDirectory(QDir::current());
                d->selectNameFilter(filters.value(filter));
                d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
                static_cast<QDialog*>(d)->accept();
            });
            c.Zapiszobraz1->trigger();
            return filters;
        };
        const QStringList filters = save(QStringLiteral("noext"), 0);
        QCOMPARE(filters.size(), 2);
        QVERIFY(filters[0].contains(QStringLiteral("*.png")) && filters[1].contains(QStringLiteral("*.svg")));
        QCOMPARE(QImage(QStringLiteral("noext.png")).size(), QSize(500, 500));
        QVERIFY(!QFileInfo::exists(QStringLiteral("noext")));
        save(QStringLiteral("vector"), 1);
        QFile svg(QStringLiteral("vector.svg"));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        QVERIFY(svg.readAll().startsWith("<?xml"));
        save(QStringLiteral("named.png"), 1); // the name's own extension decides
        QCOMPARE(QImage(QStringLiteral("named.png")).size(), QSize(500, 500));
        // The other saves still list every file.
        QStringList other;
        whenOpen([&other](QWidget* dialog) {
            other = qobject_cast<QFileDialog*>(dialog)->nameFilters();
            static_cast<QDialog*>(dialog)->reject();
        });
        c.Eksportujpole1->trigger();
        QVERIFY(!other.join(QString()).contains(QStringLiteral("*.png")));
    }

    void aFullTableRefusesAnotherObject()
    {
        QByteArray many;
        for (int k = 0; k < 500; ++k)
            many += "o\n" + QByteArray::number(k % 500) + "\n400\n1\n";
        m_dir->write("1.txt", (many + "//End\n").toStdString());
        loadExample(false);
        whenOpen([](QWidget* menu) { chooseMenuItem(menu, QStringLiteral("Dodaj obiekt...")); });
        rightClick(picture(), {20, 20});
        QTRY_COMPARE(m_errors, QStringList{QStringLiteral("Too many objects: the table holds at most 500.")});
        QCOMPARE(w().model().table.liczba_ob, 500);
    }
};

QTEST_MAIN(EditingTest)
#include "editing_test.moc"
