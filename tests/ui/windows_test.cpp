// The two windows driven as a person would: key and mouse events on the real
// widgets, on Qt's offscreen platform. The error box is intercepted, never shown.

#include "ui/application.h"
#include "session/options.h"
#include "session/readout.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFontInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMenu>
#include <QPaintEngine>
#include <QProcess>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

#include <sys/stat.h>

using zorvane::ui::SpinEdit;
using zorvane::ui::Windows;

namespace {

// A cell's magnitude as the readout reads it; x and y chosen freely.
void setCell(Windows& w, int column, int row, float x, float y, float z)
{
    auto& cell = w.model().field.pole[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
    cell = {x, y, z};
}

QString separator()
{
    return QLocale::system().decimalPoint();
}

// A paint device that only counts the lines drawn on it: a slider's ticks are lines.
class LineCounter final : public QPaintDevice {
public:
    explicit LineCounter(QSize size) : m_size(size) {}

    int lines() const { return m_engine.lines; }
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmWidthMM: return m_size.width() * 254 / 960;
        case PdmHeightMM: return m_size.height() * 254 / 960;
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    struct Engine final : QPaintEngine {
        Engine() : QPaintEngine(AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawLines(const QLine*, int count) override { lines += count; }
        void drawLines(const QLineF*, int count) override { lines += count; }
        Type type() const override { return User; }
        int lines = 0;
    };
    QSize m_size;
    mutable Engine m_engine;
};

int linesDrawn(QWidget* widget)
{
    LineCounter counter(widget->size());
    QPainter painter(&counter);
    widget->render(&painter);
    return counter.lines();
}

// The ticks one paint of the slider draws.
int ticksDrawn(zorvane::ui::Slider* slider)
{
    const int all = linesDrawn(slider);
    slider->setTickPosition(QSlider::NoTicks);
    const int withoutTicks = linesDrawn(slider);
    slider->setTickPosition(QSlider::TicksBelow);
    return all - withoutTicks;
}

} // namespace

class WindowsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Windows> m_w;
    QStringList m_errors;
    bool m_polish = false;

    Windows& w() { return *m_w; }

    // Presses a key in whatever widget has the focus now.
    void pressInFocus(Qt::Key key)
    {
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused != nullptr);
        QTest::keyClick(focused, key);
    }

    void moveOverPicture(int column, int row)
    {
        // From elsewhere first: a move to where the pointer already is reports nothing.
        QTest::mouseMove(w().main_w().centralWidget(), QPoint(2, 2));
        QTest::mouseMove(w().main_w().obiekty_i, QPoint(column, row));
    }

    // Rests the pointer on a control until its hint shows.
    void showHint(QWidget* widget, QPoint at)
    {
        QToolTip::hideText();
        QTest::mouseMove(widget->window(), widget->mapTo(widget->window(), at) + QPoint(1, 1));
        QTest::mouseMove(widget->window(), widget->mapTo(widget->window(), at));
        QTRY_VERIFY(QToolTip::isVisible());
    }

    void writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private slots:
    void initTestCase()
    {
        // "1.txt", the default file name, is looked up in the current folder.
        QVERIFY(QDir::setCurrent(QStringLiteral(ZORVANE_EXAMPLES_DIR)));
        zorvane::ui::setErrorBoxHook([this](const QString& text) { m_errors << text; });
        m_polish = zorvane::ui::installQtTranslation();
    }

    void init()
    {
        m_errors.clear();
        m_w = std::make_unique<Windows>();
        w().show();
        QVERIFY(QTest::qWaitForWindowExposed(&w().main_w()));
        // The program starts in the configuration window (the first Enter counts).
        QVERIFY(QTest::qWaitForWindowActive(&w().conf()));
    }

    void cleanup() { m_w.reset(); }

    void startState()
    {
        auto& m = w().main_w();
        auto& c = w().conf();
        QCOMPARE(m.windowTitle(), QStringLiteral("Zorvane"));
        QCOMPARE(c.windowTitle(), QStringLiteral("Konfiguracja (próbny ujemny)"));
        QCOMPARE(m.bndx->value(), 500);
        QCOMPARE(m.bndy->value(), 500);
        QCOMPARE(m.XY1->text(), QStringLiteral("X,Y: 500, 500"));
        QCOMPARE(m.format_nat, std::string("0.#####"));
        QCOMPARE(m.size_m->text(), QStringLiteral("Dane w Bajtach: 0"));
        QVERIFY(!m.size_m->isEnabled() && !m.XY1->isEnabled());
        QVERIFY(m.poziom->isVisible() && m.nav->isVisible() && m.nav_base->isVisible());
        QVERIFY(!m.p1->isVisible() && !m.p2->isVisible());
        QCOMPARE(c.plik_t->text(), QStringLiteral("1.txt"));
        QCOMPARE(QApplication::focusWidget(), c.plik_t);
        // Scheme 1 chosen at creation: the legends are drawn (leg1's pixel right of the
        // centre points left: x channel 0 in blue, y channel 127 in red).
        QCOMPARE(w().model().weights.waga_nat, 256);
        QCOMPARE(c.leg1->surface().pixel(41, 40), 127);
    }

    void tabOrder()
    {
        auto& c = w().conf();
        // The commands' order, then what a keyboard user reaches only by Tab.
        const QList<QWidget*> expected = {c.laduj, c.Licz, c.Rysuj, c.skok_nitek, c.rys_nit, c.hide_nitki,
                                          c.pok_ob, c.kolornamin, c.lux, c.mnoz, c.poziom_step, c.silatla,
                                          c.kolor_b, c.Memo, c.linie_pola, c.ile_linii, c.ekwipot, c.krok_ekwi,
                                          c.otworzpl, c.plik_t};
        for (QWidget* next : expected) {
            pressInFocus(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    // The typical run with the Enter key alone: each command hands the focus on.
    void enterDrivenRun()
    {
        auto& m = w().main_w();
        auto& c = w().conf();
        c.nitki_ch->setChecked(false);

        pressInFocus(Qt::Key_Return); // in the file name: only moves the focus
        QCOMPARE(QApplication::focusWidget(), c.laduj);
        QVERIFY(c.Memo->toPlainText().isEmpty());

        pressInFocus(Qt::Key_Return);
        QCOMPARE(c.Memo->toPlainText(),
                 QStringLiteral("Nazwa: plus X: 150 Y: 250 C: 10\nNazwa: minus X: 350 Y: 250 C: -10"));
        QCOMPARE(QApplication::focusWidget(), c.Licz);
        QCOMPARE(m.obiekty_i->surface().pixel(150, 250), 0x00FFFF); // the dot, yellow

        pressInFocus(Qt::Key_Return);
        QCOMPARE(c.Licz->text(), QStringLiteral("Licz (500, 500)"));
        QCOMPARE(m.size_m->text(), QStringLiteral("Main: 3012012  Obiekty: 134000  Suma: 3146012"));
        QCOMPARE(c.poziom_step->maximum(), 560);
        QCOMPARE(c.mnoz->maximum(), 280088);
        QVERIFY(!m.nitki->isVisible());
        QVERIFY(!m.p1->isVisible() && !m.p2->isVisible());
        QCOMPARE(QApplication::focusWidget(), c.Rysuj);

        pressInFocus(Qt::Key_Return);
        QCOMPARE(c.Rysuj->text(), QStringLiteral("Rysuj (500, 500)"));
        // Straight between the objects the field points left, toward the positive one:
        // x channel 0 in blue, y channel 127 in red, brightness 0 (mnoz 0).
        QCOMPARE(m.obraz->surface().pixel(250, 250), 127);
        QCOMPARE(QApplication::focusWidget(), c.rys_nit);

        pressInFocus(Qt::Key_Return);
        QVERIFY(m.nitki->isVisible());
        QCOMPARE(m.nitki->surface().pixel(248, 248), 0x00FFFF); // a stroke from (248, 248)
    }

    // After each step of the Enter-driven run the command that the next Enter presses
    // looks plainly different, in each style the program is used with.
    void focusedCommandIsVisible_data()
    {
        QTest::addColumn<QString>("style");
        QTest::newRow("Fusion") << QStringLiteral("Fusion");
        QTest::newRow("Windows") << QStringLiteral("Windows");
    }

    void focusedCommandIsVisible()
    {
        QFETCH(QString, style);
        auto& c = w().conf();
        std::unique_ptr<QStyle> look(QStyleFactory::create(style));
        QVERIFY(look != nullptr);
        c.laduj->setStyle(look.get());
        pressInFocus(Qt::Key_Return); // the file name hands the focus to "Ładuj plik obiektów"
        QCOMPARE(QApplication::focusWidget(), c.laduj);
        const QImage focused = c.laduj->grab().toImage();
        c.Licz->setFocus();
        const QImage unfocused = c.laduj->grab().toImage();
        c.laduj->setStyle(nullptr);
        int differing = 0;
        for (int y = 0; y < focused.height(); ++y) {
            for (int x = 0; x < focused.width(); ++x)
                differing += focused.pixel(x, y) != unfocused.pixel(x, y) ? 1 : 0;
        }
        // At least a dotted frame around the caption.
        QVERIFY2(differing >= (c.laduj->width() + c.laduj->height()) / 2, qPrintable(QString::number(differing)));
    }

    // Every caption fits inside its control, in each style the program is used with:
    // the windows' font is one whose widths fit the layout.
    void captionsFit_data()
    {
        QTest::addColumn<QString>("style");
        QTest::newRow("Fusion") << QStringLiteral("Fusion");
        QTest::newRow("Windows") << QStringLiteral("Windows");
    }

    void captionsFit()
    {
        QFETCH(QString, style);
        std::unique_ptr<QStyle> look(QStyleFactory::create(style));
        QCOMPARE(QFontInfo(w().conf().laduj->font()).family(), QStringLiteral("Liberation Sans"));
        for (QWidget* window : {static_cast<QWidget*>(&w().conf()), static_cast<QWidget*>(&w().main_w())}) {
            for (QPushButton* button : window->findChildren<QPushButton*>()) {
                if (button->text().isEmpty())
                    continue;
                QStyleOptionButton option;
                option.initFrom(button);
                option.text = button->text();
                // Inside the focus frame, which lies inside the button's frame.
                const int room = look->subElementRect(QStyle::SE_PushButtonFocusRect, &option, button).width();
                const int width = button->fontMetrics().horizontalAdvance(button->text());
                QVERIFY2(width <= room, qPrintable(QStringLiteral("%1: %2 > %3").arg(button->text()).arg(width).arg(room)));
            }
            for (QCheckBox* box : window->findChildren<QCheckBox*>()) {
                if (box->text().isEmpty())
                    continue;
                QStyleOptionButton option;
                option.initFrom(box);
                option.text = box->text();
                const int room = look->subElementRect(QStyle::SE_CheckBoxContents, &option, box).width();
                const int width = box->fontMetrics().horizontalAdvance(box->text());
                QVERIFY2(width <= room, qPrintable(QStringLiteral("%1: %2 > %3").arg(box->text()).arg(width).arg(room)));
            }
        }
    }

    void windowSlidersStaySynchronised()
    {
        auto& m = w().main_w();
        QTest::keyClick(m.bndx, Qt::Key_Left);
        QCOMPARE(m.bndy->value(), 499);
        QCOMPARE(m.XY1->text(), QStringLiteral("X,Y: 499, 499"));
        QTest::keyClick(m.bndy, Qt::Key_PageUp);
        QCOMPARE(m.bndx->value(), 497);
        QCOMPARE(m.XY1->text(), QStringLiteral("X,Y: 497, 497"));

        m.synchr->setChecked(false);
        QTest::keyClick(m.bndy, Qt::Key_PageDown);
        QTest::keyClick(m.bndy, Qt::Key_Down);
        QCOMPARE(m.bndx->value(), 497);
        QCOMPARE(m.XY1->text(), QStringLiteral("X,Y: 497, 500"));

        // A movement that ends where it started still runs the handler.
        m.XY1->setText(QStringLiteral("stale"));
        QTest::keyClick(m.bndy, Qt::Key_End);
        QCOMPARE(m.XY1->text(), QStringLiteral("X,Y: 497, 500"));
    }

    void commandCaptionsFollowTheWindow()
    {
        auto& m = w().main_w();
        auto& c = w().conf();
        m.synchr->setChecked(false);
        m.bndx->setPosition(100);
        m.bndy->setPosition(50);
        QCOMPARE(m.XY1->text(), QStringLiteral("X,Y: 100, 50"));
        QTest::keyClick(c.laduj, Qt::Key_Return);
        QTest::keyClick(c.Licz, Qt::Key_Return);
        QCOMPARE(c.Licz->text(), QStringLiteral("Licz (100, 50)"));
        QCOMPARE(m.size_m->text(), QStringLiteral("Main: 3012012  Obiekty: 134000  Suma: 3146012"));
        // Raised sliders draw no further than the computed window; lowered ones less.
        m.bndx->setPosition(500);
        m.bndy->setPosition(20);
        QTest::keyClick(c.Rysuj, Qt::Key_Return);
        QCOMPARE(c.Rysuj->text(), QStringLiteral("Rysuj (100, 20)"));
    }

    void survivesBadLoads_data()
    {
        QTest::addColumn<QString>("input"); // a path; "@name" is made in a scratch folder
        QTest::addColumn<QByteArray>("contents"); // of "@file"
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file") << QStringLiteral("@missing") << QByteArray() << QStringLiteral("File not found.");
        QTest::newRow("folder") << QStringLiteral("@folder") << QByteArray() << QStringLiteral("File access denied.");
        QTest::newRow("named pipe") << QStringLiteral("@pipe") << QByteArray() << QStringLiteral("File access denied.");
        QTest::newRow("/dev/zero") << QStringLiteral("/dev/zero") << QByteArray() << QStringLiteral("File access denied.");
        QTest::newRow("/dev/urandom") << QStringLiteral("/dev/urandom") << QByteArray()
                                      << QStringLiteral("File access denied.");
        QTest::newRow("empty name") << QString() << QByteArray() << QStringLiteral("Invalid filename.");
        QTest::newRow("501 objects") << QStringLiteral("@501") << QByteArray()
                                     << QStringLiteral("Too many objects: the table holds at most 500.");
        QTest::newRow("a million empty lines") << QStringLiteral("@file") << QByteArray(1'000'000, '\n')
                                               << QStringLiteral("'' is not a valid integer value.");
        QTest::newRow("beyond 32 bits") << QStringLiteral("@file") << QByteArray("a\n2147483648\n")
                                        << QStringLiteral("'2147483648' is not a valid integer value.");
        QTest::newRow("number with a trailing blank")
            << QStringLiteral("@file") << QByteArray("a\n1\n2\n3\nb\n12 \n5\n6\n//End\n")
            << QStringLiteral("'12 ' is not a valid integer value.");
        QTest::newRow("name bytes in Windows-1250") << QStringLiteral("@file") << QByteArray("a\nx\xb3\n")
                                                    << QStringLiteral("'xł' is not a valid integer value.");
    }

    // After any failing load the program goes on: the error box shows the message,
    // the objects it held and their listing stay, the focus does not move on to
    // "Licz", and the next load, computation and drawing give the same picture.
    void survivesBadLoads()
    {
        QFETCH(QString, input);
        QFETCH(QByteArray, contents);
        QFETCH(QString, message);
        auto& c = w().conf();
        auto& m = w().main_w();
        const auto goodRun = [&] {
            c.plik_t->setText(QStringLiteral("1.txt"));
            QTest::keyClick(c.laduj, Qt::Key_Return);
            QTest::keyClick(c.Licz, Qt::Key_Return);
            QTest::keyClick(c.Rysuj, Qt::Key_Return);
        };
        goodRun();
        const QImage picture = m.obraz->surface().image().copy();
        const QString memo = c.Memo->toPlainText();
        const auto table = std::make_unique<zorvane::objects::ObjectTable>(w().model().table);

        QTemporaryDir dir;
        if (input == QStringLiteral("@folder")) {
            input = dir.path();
        } else if (input == QStringLiteral("@pipe")) {
            input = dir.filePath(QStringLiteral("pipe"));
            QCOMPARE(::mkfifo(QFile::encodeName(input).constData(), 0600), 0);
        } else if (input.startsWith(QLatin1Char('@'))) {
            const QString kind = input.mid(1);
            input = dir.filePath(kind + QStringLiteral(".txt"));
            if (kind == QStringLiteral("501")) {
                QByteArray text;
                for (int k = 0; k < 501; ++k)
                    text += "o\n" + QByteArray::number(k % 500) + "\n9\n-3\n";
                writeFile(input, text);
            } else if (kind == QStringLiteral("file")) {
                writeFile(input, contents);
            }
        }
        c.plik_t->setText(input);
        QCOMPARE(QApplication::focusWidget(), c.rys_nit);
        QTest::keyClick(c.laduj, Qt::Key_Return);
        QCOMPARE(m_errors, QStringList{message});
        QCOMPARE(c.Memo->toPlainText(), memo);
        QCOMPARE(std::memcmp(table.get(), &w().model().table, sizeof *table), 0);
        QCOMPARE(QApplication::focusWidget(), c.rys_nit); // no focus move to "Licz"

        m.obraz->surface().fillRect(0, 0, 500, 500, 0x123456);
        goodRun();
        QCOMPARE(m_errors.size(), 1);
        QCOMPARE(c.Memo->toPlainText(), memo);
        QVERIFY(m.obraz->surface().image() == picture);
    }

    // A computation can give a slider a range of over a billion positions; a paint
    // still draws no more ticks than the slider's length allows, while the ranges the
    // windows start with keep a tick at every design interval.
    void ticksStayFewForAnyRange()
    {
        auto& m = w().main_w();
        auto& c = w().conf();
        QCOMPARE(ticksDrawn(c.mnoz), 10000 / 100 + 1);
        QCOMPARE(ticksDrawn(c.lux), 255 / 5 + 1);
        QCOMPARE(ticksDrawn(m.bndx), 500 / 10 + 1);

        c.plik_t->setText(QStringLiteral("quadrupole.txt"));
        QTest::keyClick(c.laduj, Qt::Key_Return);
        QTest::keyClick(c.Licz, Qt::Key_Return);
        QCOMPARE(c.poziom_step->maximum(), 1666666644);
        const QList<zorvane::ui::Slider*> sliders = {c.lux, c.mnoz, c.poziom_step, c.silatla, m.bndx, m.bndy};
        for (zorvane::ui::Slider* slider : sliders) {
            const int length = std::max(slider->width(), slider->height());
            const int ticks = ticksDrawn(slider);
            QVERIFY2(ticks >= 2 && ticks <= length / zorvane::ui::Slider::kMinTickSpacing + 2,
                     qPrintable(slider->objectName() + QStringLiteral(": %1 ticks").arg(ticks)));
        }
    }

    void sliderRangeRules()
    {
        auto& c = w().conf();
        int changes = 0;
        connect(c.poziom_step, &zorvane::ui::Slider::changed, this, [&] { ++changes; });
        c.poziom_step->setPosition(800);
        QCOMPARE(changes, 1);
        c.poziom_step->setPosition(800);
        QCOMPARE(changes, 1); // from code: only a real change runs the handler

        c.poziom_step->setRangeMaximum(-5); // below the minimum: ignored
        QCOMPARE(c.poziom_step->minimum(), 1);
        QCOMPARE(c.poziom_step->maximum(), 1000);
        QCOMPARE(c.poziom_step->value(), 800);
        QCOMPARE(changes, 1);

        c.poziom_step->setRangeMaximum(560); // the position above it is lowered
        QCOMPARE(c.poziom_step->maximum(), 560);
        QCOMPARE(c.poziom_step->value(), 560);
        QCOMPARE(changes, 2);

        c.poziom_step->setRangeMaximum(1); // equal to the minimum: taken
        QCOMPARE(c.poziom_step->maximum(), 1);
        QCOMPARE(c.poziom_step->value(), 1);

        // Arrows step 1, Page keys 2, also on the configuration window.
        QTest::keyClick(c.lux, Qt::Key_Right);
        QCOMPARE(c.lux->value(), 201);
        QTest::keyClick(c.lux, Qt::Key_PageUp);
        QCOMPARE(c.lux->value(), 199);
    }

    void spinEditsReadTheirText()
    {
        auto& m = w().main_w();
        auto& c = w().conf();
        // fl_s takes arrows only; Delete empties it, which counts as no decimals.
        QTest::keyClick(m.fl_s, Qt::Key_7);
        QCOMPARE(m.fl_s->spinValue(), 5);
        QTest::keyClick(m.fl_s, Qt::Key_Down);
        QCOMPARE(m.format_nat, std::string("0.####"));
        QTest::keyClick(m.fl_s, Qt::Key_Home);
        QTest::keyClick(m.fl_s, Qt::Key_Delete);
        QCOMPARE(m.fl_s->text(), QString());
        QCOMPARE(m.format_nat, std::string("0."));
        // skok_nitek takes typing; a non-number reads as its minimum 5.
        c.skok_nitek->selectAll();
        QTest::keyClicks(c.skok_nitek, QStringLiteral("x"));
        QCOMPARE(c.skok_nitek->spinValue(), 5);
        c.skok_nitek->selectAll();
        QTest::keyClicks(c.skok_nitek, QStringLiteral("12"));
        QCOMPARE(c.skok_nitek->spinValue(), 12);
    }

    // An emptied decimals box counts as 0 everywhere: the readout shows no decimals,
    // the arrows step from 0 (also where the hidden old value was 9), and the box
    // stays empty when it loses the focus, gets Enter or is hidden.
    void emptiedSpinEditCountsAsItsMinimum()
    {
        auto& m = w().main_w();
        SpinEdit* fl_s = m.fl_s;
        m.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m));
        fl_s->setFocus();
        const auto empty = [fl_s, &m] {
            QTest::keyClick(fl_s, Qt::Key_End);
            QTest::keyClick(fl_s, Qt::Key_Backspace);
            QCOMPARE(fl_s->text(), QString());
            QCOMPARE(m.format_nat, std::string("0."));
        };
        empty();
        QTest::keyClick(fl_s, Qt::Key_Up);
        QCOMPARE(fl_s->text(), QStringLiteral("1"));
        QCOMPARE(m.format_nat, std::string("0.#"));
        empty();
        QTest::keyClick(fl_s, Qt::Key_Down);
        QCOMPARE(fl_s->text(), QStringLiteral("0"));
        for (int i = 0; i < 9; ++i)
            QTest::keyClick(fl_s, Qt::Key_Up);
        QCOMPARE(fl_s->text(), QStringLiteral("9"));
        empty();
        QTest::keyClick(fl_s, Qt::Key_Up);
        QCOMPARE(fl_s->text(), QStringLiteral("1"));

        empty();
        QTest::keyClick(fl_s, Qt::Key_Return);
        m.bndx->setFocus();
        QCOMPARE(QApplication::focusWidget(), m.bndx);
        m.hide();
        m.show();
        QCOMPARE(fl_s->text(), QString());
        QCOMPARE(m.format_nat, std::string("0."));
        setCell(w(), 5, 6, 0, 0, 2.5f);
        moveOverPicture(5, 6);
        QCOMPARE(m.windowTitle(), QStringLiteral("x, y: 5, 6 3"));
    }

    void readoutCaption_data()
    {
        QTest::addColumn<int>("downs"); // Down presses on fl_s from 5
        QTest::addColumn<float>("magnitude");
        QTest::addColumn<QString>("shown"); // "," stands for the locale's separator
        QTest::newRow("5: 2.5") << 0 << 2.5f << QStringLiteral("2,5");
        QTest::newRow("5: 0.125") << 0 << 0.125f << QStringLiteral("0,125");
        QTest::newRow("5: 3") << 0 << 3.0f << QStringLiteral("3");
        QTest::newRow("2: 2.5") << 3 << 2.5f << QStringLiteral("2,5");
        QTest::newRow("2: 3") << 3 << 3.0f << QStringLiteral("3");
        QTest::newRow("2: 0.125 halves up") << 3 << 0.125f << QStringLiteral("0,13");
        QTest::newRow("0: 2.5 halves up") << 5 << 2.5f << QStringLiteral("3");
        QTest::newRow("0: 0.125") << 5 << 0.125f << QStringLiteral("0");
        QTest::newRow("0: 3") << 5 << 3.0f << QStringLiteral("3");
    }

    void readoutCaption()
    {
        QFETCH(int, downs);
        QFETCH(float, magnitude);
        QFETCH(QString, shown);
        auto& m = w().main_w();
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(m.fl_s, Qt::Key_Down);
        setCell(w(), 12, 34, 0, 0, magnitude);
        moveOverPicture(12, 34);
        QCOMPARE(m.windowTitle(), QStringLiteral("x, y: 12, 34 ") + shown.replace(QLatin1Char(','), separator()));
    }

    void levelBarAndNavigator()
    {
        auto& m = w().main_w();
        auto& c = w().conf();
        w().model().field.skala = 26;
        setCell(w(), 10, 10, 3, 4, 5);    // level 130, direction (0.6, 0.8)
        setCell(w(), 11, 10, 0, 0, 10);   // level 260: shown at the top end
        setCell(w(), 12, 10, -1, 0, 0.5f); // at an object of C = 0.5: 80 pixels left

        moveOverPicture(10, 10);
        QCOMPARE(m.poziom->value(), 130);
        QCOMPARE(m.nav->pos(), m.nav_base->pos() + QPoint(24, 32));
        moveOverPicture(11, 10);
        QCOMPARE(m.poziom->value(), 255);
        QCOMPARE(m.nav->pos(), m.nav_base->pos()); // z with no direction
        moveOverPicture(12, 10);
        QCOMPARE(m.nav->pos(), m.nav_base->pos() + QPoint(-80, 0));

        c.poziom_step->setPosition(2); // read at every move
        moveOverPicture(10, 10);
        QCOMPARE(m.poziom->value(), 255);

        // With the navigator off the shapes hide and the circle stays put.
        m.Navigator1->trigger();
        QVERIFY(!m.nav->isVisible() && !m.nav_base->isVisible());
        moveOverPicture(11, 10);
        QCOMPARE(m.nav->pos(), m.nav_base->pos() + QPoint(24, 32));
        m.poziom_v->trigger();
        QVERIFY(!m.poziom->isVisible());
        m.poziom_v->trigger();
        QVERIFY(m.poziom->isVisible());
    }

    // Every screen pixel over the picture reads the picture pixel drawn on it, and a
    // screen pixel beside the picture reads nothing, at the screen scale the test runs
    // at (CTest runs it at 1, 1.5 and 2). Qt rounds a pointer position within a
    // control to whole logical pixels, which at such scales is half a cell off.
    void readoutReadsTheDrawnPixel()
    {
        auto& m = w().main_w();
        m.Navigator1->trigger(); // the shapes cover a few pixels
        zorvane::ui::WidgetSurface& layer = m.obiekty_i->surface();
        for (int x = 0; x < 500; ++x) {
            for (int y = 0; y < 500; ++y)
                layer.setPixel(x, y, x | y << 9); // one colour per pixel
        }
        const qreal ratio = m.devicePixelRatioF();
        const QImage shot = m.grab().toImage();
        QCOMPARE(shot.width(), qRound(m.width() * ratio));
        const QPointF origin = QPointF(m.obiekty_i->mapTo(&m, QPoint(0, 0))) * ratio;
        const auto drawnCell = [&shot](int dx, int dy) -> std::optional<QPoint> {
            const QRgb c = shot.pixel(dx, dy);
            const int value = qRed(c) | qGreen(c) << 8 | qBlue(c) << 16;
            if ((value & 511) >= 500 || value >> 9 >= 500)
                return std::nullopt;
            return QPoint(value & 511, value >> 9);
        };
        ulong time = 1000;
        const auto check = [&](int dx, int dy) {
            m.setWindowTitle(QStringLiteral("-"));
            const QPointF at(dx / ratio, dy / ratio);
            qt_handleMouseEvent(m.windowHandle(), at, m.mapToGlobal(at), Qt::NoButton, Qt::NoButton, QEvent::MouseMove,
                                Qt::NoModifier, static_cast<int>(time += 20));
            // The screen pixels the scaled picture is drawn on.
            const bool overPicture = dx >= qRound(origin.x()) && dx < qRound(origin.x() + 500 * ratio) &&
                                     dy >= qRound(origin.y()) && dy < qRound(origin.y() + 500 * ratio);
            const std::optional<QPoint> drawn = drawnCell(dx, dy);
            const QString where = QStringLiteral("screen pixel %1, %2").arg(dx).arg(dy);
            if (overPicture && drawn) {
                const QString expected = QStringLiteral("x, y: %1, %2 ").arg(drawn->x()).arg(drawn->y());
                QVERIFY2(m.windowTitle().startsWith(expected),
                         qPrintable(where + QStringLiteral(" shows ") + expected + QStringLiteral("but reads ") +
                                    m.windowTitle()));
            } else if (!overPicture) {
                QVERIFY2(m.windowTitle() == QStringLiteral("-"), qPrintable(where + QStringLiteral(" reads ") +
                                                                          m.windowTitle()));
            }
        };
        const int first = static_cast<int>(std::floor(origin.x())) - 2;
        const int last = static_cast<int>(std::ceil(origin.x() + 500 * ratio)) + 1;
        const int top = static_cast<int>(std::floor(origin.y())) - 2;
        const int bottom = static_cast<int>(std::ceil(origin.y() + 500 * ratio)) + 1;
        // Bands of screen pixels across the picture: its edges and the middle.
        for (const int cell : {0, 1, 250, 498, 499}) {
            for (int d = static_cast<int>((cell - 1) * ratio); d <= static_cast<int>((cell + 2) * ratio); ++d) {
                for (int dx = first; dx <= last; ++dx) {
                    check(dx, static_cast<int>(origin.y()) + d);
                    if (QTest::currentTestFailed())
                        return;
                }
                for (int dy = top; dy <= bottom; ++dy) {
                    check(static_cast<int>(origin.x()) + d, dy);
                    if (QTest::currentTestFailed())
                        return;
                }
            }
        }
    }

    void layerVisibility()
    {
        auto& m = w().main_w();
        auto& c = w().conf();
        QTest::keyClick(c.laduj, Qt::Key_Return);
        QTest::keyClick(c.rys_nit, Qt::Key_Return);
        QVERIFY(m.nitki->isVisible());
        QTest::keyClick(c.Licz, Qt::Key_Return); // a computation hides the threads
        QVERIFY(!m.nitki->isVisible());
        QTest::keyClick(c.rys_nit, Qt::Key_Return);
        QTest::keyClick(c.hide_nitki, Qt::Key_Return);
        QVERIFY(!m.nitki->isVisible());

        moveOverPicture(150, 250);
        const QString readout = m.windowTitle();
        QVERIFY(readout.startsWith(QStringLiteral("x, y: 150, 250 ")));

        // A load with "...podczas ładowania" off hides the markers; the picture then
        // gives no readout.
        c.Auto1->setChecked(false);
        QTest::keyClick(c.laduj, Qt::Key_Return);
        QVERIFY(!m.obiekty_i->isVisible());
        moveOverPicture(20, 30);
        QCOMPARE(m.windowTitle(), readout);
        QTest::keyClick(c.pok_ob, Qt::Key_Return);
        QVERIFY(m.obiekty_i->isVisible());
        moveOverPicture(21, 30);
        QVERIFY(m.windowTitle().startsWith(QStringLiteral("x, y: 21, 30 ")));
    }

    void doubleClickWhileSettingsHidden()
    {
        auto& m = w().main_w();
        auto& c = w().conf();
        QTest::keyClick(c.laduj, Qt::Key_Return);
        QTest::keyClick(c.Licz, Qt::Key_Return);
        c.close();
        QVERIFY(!c.isVisible());
        m.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m));

        QTest::mouseDClick(m.obiekty_i, Qt::LeftButton, {}, QPoint(100, 100));
        QVERIFY(c.isVisible());
        QCOMPARE(c.Rysuj->text(), QStringLiteral("Rysuj (500, 500)"));
        QVERIFY(QTest::qWaitForWindowActive(&c));
        QCOMPARE(QApplication::focusWidget(), c.rys_nit);
    }

    void fileDialog()
    {
        auto& c = w().conf();
        // In the working folder, where the default file name is looked up.
        QCOMPARE(QDir(c.Open->directory()).canonicalPath(), QDir::current().canonicalPath());
        QCOMPARE(c.Open->fileMode(), QFileDialog::AnyFile);

        QTimer::singleShot(0, c.Open, [&c] { c.Open->reject(); });
        QTest::mouseClick(c.otworzpl, Qt::LeftButton);
        QVERIFY(!c.Open->isVisible());
        QCOMPARE(c.plik_t->text(), QStringLiteral("1.txt")); // cancelled: unchanged
    }

    // A name typed into the dialog and taken with Enter while its completion list
    // shows becomes the file name, and nothing of the dialog stays on the screen.
    // Opened again, the dialog has the old name selected, so typing replaces it (the
    // offscreen platform selects it by itself; the end-to-end test on a real display
    // shows it).
    void fileDialogAcceptsATypedName()
    {
        auto& c = w().conf();
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("alpha.txt")), "a\n1\n2\n3\n//End\n");
        writeFile(dir.filePath(QStringLiteral("alps.txt")), "");
        const QString chosen = dir.filePath(QStringLiteral("alpha.txt"));

        auto* name = c.Open->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name != nullptr);
        bool listShown = false;
        QTimer::singleShot(0, c.Open, [&] {
            QTest::keyClicks(name, dir.filePath(QStringLiteral("alp")), Qt::NoModifier, 10); // as a person types
            QAbstractItemView* list = name->completer()->popup();
            listShown = QTest::qWaitFor([list] { return list->isVisible(); }, 20000);
            if (listShown) {
                QTest::keyClicks(list, QStringLiteral("ha.txt"), Qt::NoModifier, 10);
                // The dialog learns about the folder in the background; its Open
                // button, which Return presses, waits for that.
                QPushButton* open = c.Open->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open);
                const bool enabled = QTest::qWaitFor([open] { return open->isEnabled(); }, 20000);
                Q_UNUSED(enabled);
                // Return where the user's key goes: to the list while it shows
                // (it hands the key to the name field), else to the name field.
                QTest::keyClick(list->isVisible() ? static_cast<QWidget*>(list) : name, Qt::Key_Return);
                // The dialog may have moved into the typed folder meanwhile, keeping
                // only the file's name in the field; a second Return takes it.
                if (c.Open->isVisible())
                    QTest::keyClick(name, Qt::Key_Return);
            }
            if (c.Open->isVisible())
                c.Open->reject(); // the test fails below, but does not hang
        });
        QTest::mouseClick(c.otworzpl, Qt::LeftButton);
        QVERIFY(listShown);
        QCOMPARE(c.plik_t->text(), chosen);
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        for (QWidget* window : QApplication::topLevelWidgets())
            QVERIFY2(!window->isVisible() || window == &w().main_w() || window == &c, qPrintable(window->objectName()));

        QString selected;
        QString typed;
        QTimer::singleShot(0, c.Open, [&] {
            selected = name->selectedText();
            QTest::keyClicks(name, QStringLiteral("beta.txt"));
            typed = name->text();
            c.Open->reject();
        });
        QTest::mouseClick(c.otworzpl, Qt::LeftButton);
        QCOMPARE(selected, chosen);
        QCOMPARE(typed, QStringLiteral("beta.txt"));
        QCOMPARE(c.plik_t->text(), chosen);
    }

    // Qt's own texts are Polish, as the rest of the program, whatever the locale.
    void standardDialogsArePolish()
    {
        QVERIFY2(m_polish, "Qt's Polish translation is not installed (qt6-translations-l10n)");
        auto& c = w().conf();
        QString cancel;
        QString accept;
        QTimer::singleShot(0, c.Open, [&] {
            auto* buttons = c.Open->findChild<QDialogButtonBox*>();
            cancel = buttons->button(QDialogButtonBox::Cancel)->text();
            accept = buttons->button(QDialogButtonBox::Open)->text();
            c.Open->reject();
        });
        QTest::mouseClick(c.otworzpl, Qt::LeftButton);
        QCOMPARE(cancel.remove(QLatin1Char('&')), QStringLiteral("Anuluj"));
        QCOMPARE(accept.remove(QLatin1Char('&')), QStringLiteral("Otwórz"));
    }

    // Every control with a hint shows it while its window is inactive too: after a
    // command the configuration window is the active one.
    void hintsShowOverTheInactiveWindow_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("hint");
        QTest::newRow("picture") << QStringLiteral("obiekty_i") << QStringLiteral("DblClick: Rysuj");
        QTest::newRow("navigator") << QStringLiteral("nav_base") << QStringLiteral("Kierunek wektora natężenia");
        QTest::newRow("level bar") << QStringLiteral("poziom") << QStringLiteral("Natężenie pola * mnożnik");
        QTest::newRow("window slider") << QStringLiteral("bndx") << QStringLiteral("500");
    }

    void hintsShowOverTheInactiveWindow()
    {
        QFETCH(QString, control);
        QFETCH(QString, hint);
        auto& m = w().main_w();
        QVERIFY(w().conf().isActiveWindow() && !m.isActiveWindow());
        auto* widget = m.findChild<QWidget*>(control);
        QVERIFY(widget != nullptr);
        showHint(widget, widget->rect().center());
        QCOMPARE(QToolTip::text(), hint);
    }

    // A slider's hint ends with its position and follows a drag.
    void sliderHintsShowThePosition()
    {
        auto& c = w().conf();
        showHint(c.mnoz, QPoint(4, 10));
        QCOMPARE(QToolTip::text(), QStringLiteral("Mnożnik naśw. pola: 0"));

        QStyleOptionSlider option;
        option.initFrom(c.mnoz);
        option.orientation = Qt::Horizontal;
        option.minimum = c.mnoz->minimum();
        option.maximum = c.mnoz->maximum();
        option.sliderPosition = c.mnoz->value();
        const QPoint handle =
            c.mnoz->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, c.mnoz).center();
        QTest::mousePress(c.mnoz, Qt::LeftButton, {}, handle);
        QVERIFY(c.mnoz->isSliderDown());
        for (const int dx : {40, 100}) {
            QTest::mouseMove(c.mnoz, handle + QPoint(dx, 0));
            QVERIFY(c.mnoz->value() > 0);
            QVERIFY(QToolTip::isVisible());
            QCOMPARE(QToolTip::text(), QStringLiteral("Mnożnik naśw. pola: %1").arg(c.mnoz->value()));
        }
        QTest::mouseRelease(c.mnoz, Qt::LeftButton, {}, handle + QPoint(100, 0));
    }

    // A long text wraps, inside a word wider than the box, and nothing of it is cut
    // off; the box offers only closing, leaves room for its title and takes Enter.
    void errorBoxShowsTheWholeText()
    {
        const QString message = QLatin1Char('\'') + QString(255, QLatin1Char('7')) +
                                QStringLiteral("' is not a valid integer value.");
        zorvane::ui::ErrorBox box(&w().conf(), message);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(box.windowTitle(), QStringLiteral("Zorvane"));
        QVERIFY(box.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!box.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!box.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

        const QStringList lines = box.shownText().split(QLatin1Char('\n'));
        QVERIFY(lines.size() >= 4);
        const QFontMetrics metrics(box.font());
        for (const QString& line : lines) {
            QVERIFY2(metrics.horizontalAdvance(line) <= zorvane::ui::ErrorBox::kTextWidth, qPrintable(line));
            QVERIFY(metrics.horizontalAdvance(line) <= box.width());
        }
        QCOMPARE(lines.join(QString()).remove(QLatin1Char(' ')), QString(message).remove(QLatin1Char(' ')));

        zorvane::ui::ErrorBox small(&w().conf(), QStringLiteral("File not found."));
        small.show();
        QVERIFY(QTest::qWaitForWindowExposed(&small));
        QVERIFY2(small.width() >= 200, qPrintable(QString::number(small.width())));
        QTest::keyClick(&small, Qt::Key_Return);
        QVERIFY(!small.isVisible());
        QCOMPARE(small.result(), int(QDialog::Accepted));
    }

    // The readout's decimal separator is read again when the regional settings change.
    void readoutFollowsALocaleChange()
    {
        auto& m = w().main_w();
        const QLocale before;
        const QLocale other = before.decimalPoint() == QStringLiteral(",") ? QLocale(QLocale::English)
                                                                           : QLocale(QLocale::German);
        QLocale::setDefault(other);
        QEvent change(QEvent::LocaleChange);
        QCoreApplication::sendEvent(qApp, &change);
        setCell(w(), 5, 6, 0, 0, 2.5f);
        moveOverPicture(5, 6);
        QLocale::setDefault(before);
        QCoreApplication::sendEvent(qApp, &change);
        QCOMPARE(m.windowTitle(), QStringLiteral("x, y: 5, 6 2") + other.decimalPoint() + QStringLiteral("5"));
        moveOverPicture(5, 6);
        QCOMPARE(m.windowTitle(), QStringLiteral("x, y: 5, 6 2") + before.decimalPoint() + QStringLiteral("5"));
    }

    // White is see-through on the three picture layers, so they combine over the
    // window's background; the legends show white as white.
    // The table of settings is what the windows' controls take: each setting's
    // controls are there, with the table's range and design-time value, and show its
    // label and hint (as a caption, a hint or a menu's title). Their window sliders
    // only, made to the grid's size at the start, have no caption; their accessible
    // names say which is which.
    void controlsAgreeWithTheTableOfSettings()
    {
        const auto tr = [](std::string_view polish) {
            const QByteArray source(polish.data(), static_cast<qsizetype>(polish.size()));
            return QStringList{QString::fromUtf8(source), zorvane::ui::Tconf::tr(source.constData()),
                               zorvane::ui::Tmain_w::tr(source.constData())};
        };
        int checked = 0;
        for (const zorvane::session::Option& option : zorvane::session::options()) {
            if (option.controls.empty())
                continue;
            const QString name = QString::fromUtf8(option.longName.empty() ? option.controls : option.longName);
            QStringList shown;
            for (const QString& control : QString::fromUtf8(option.controls).split(u' ')) {
                QObject* found = w().conf().findChild<QObject*>(control);
                if (found == nullptr)
                    found = w().main_w().findChild<QObject*>(control);
                QVERIFY2(found != nullptr, qPrintable(name + ": no control " + control));
                if (auto* widget = qobject_cast<QWidget*>(found)) {
                    shown << widget->toolTip() << widget->accessibleName();
                    if (auto* button = qobject_cast<QAbstractButton*>(widget))
                        shown << button->text();
                } else if (auto* action = qobject_cast<QAction*>(found)) {
                    shown << action->text() << action->toolTip();
                    for (QObject* up = action->parent(); up != nullptr; up = up->parent()) {
                        if (auto* menu = qobject_cast<QMenu*>(up))
                            shown << menu->title();
                    }
                    for (QObject* menu : action->associatedObjects()) {
                        if (auto* m = qobject_cast<QMenu*>(menu))
                            shown << m->title();
                    }
                }
                if (!option.range || control != QString::fromUtf8(option.controls).split(u' ').back())
                    continue;
                int minimum = 0, maximum = 0, value = 0;
                if (auto* slider = qobject_cast<zorvane::ui::Slider*>(found))
                    minimum = slider->minimum(), maximum = slider->maximum(), value = slider->value();
                else if (auto* spin = qobject_cast<SpinEdit*>(found))
                    minimum = spin->minimum(), maximum = spin->maximum(), value = spin->value();
                else
                    QFAIL(qPrintable(name + ": " + control + " is neither a slider nor a spin edit"));
                QCOMPARE(minimum, option.range->minimum);
                QCOMPARE(maximum, option.range->maximum);
                QCOMPARE(value, option.range->initial);
            }
            shown.removeAll(QString());
            for (QString& text : shown)
                text.remove(u'&');
            const auto showsOneOf = [&shown](const QStringList& texts) {
                return std::any_of(texts.begin(), texts.end(), [&shown](const QString& t) { return shown.contains(t); });
            };
            if (option.longName != "window" && !option.label.empty())
                QVERIFY2(showsOneOf(tr(option.label)), qPrintable(name + ": the label is not shown; shown: " + shown.join(" | ")));
            if (!option.hint.empty())
                QVERIFY2(showsOneOf(tr(option.hint)), qPrintable(name + ": the hint is not shown; shown: " + shown.join(" | ")));
            ++checked;
        }
        QVERIFY(checked >= 12);
    }

    // zorvane-render --mnoz N draws what the windows draw with the slider at N, over
    // the old range's end and over the slider's maximum (lowered to it, as the slider
    // lowers its position); its report gives the slider's range after the computation.
    void mnozOfTheCommandLineIsTheSliders_data()
    {
        QTest::addColumn<int>("mnoz");
        QTest::newRow("14325") << 14325;
        QTest::newRow("above the maximum") << 300000;
    }

    void mnozOfTheCommandLineIsTheSliders()
    {
        QFETCH(int, mnoz);
        auto& m = w().main_w();
        auto& c = w().conf();
        c.nitki_ch->setChecked(false);
        QTest::keyClick(c.laduj, Qt::Key_Return);
        QTest::keyClick(c.Licz, Qt::Key_Return);
        QCOMPARE(c.mnoz->maximum(), 280088);
        c.mnoz->setValue(mnoz);
        QCOMPARE(c.mnoz->value(), std::min(mnoz, 280088));
        QTest::keyClick(c.Rysuj, Qt::Key_Return);

        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QString png = scratch.filePath(QStringLiteral("mnoz.png"));
        QProcess render;
        render.start(QStringLiteral(ZORVANE_RENDER_EXE),
                     {QStringLiteral("--mnoz"), QString::number(mnoz), QStringLiteral("--layer"), QStringLiteral("field"),
                      QStringLiteral("--report"), QStringLiteral("-o"), png, QStringLiteral("1.txt")});
        QVERIFY(render.waitForFinished(60000));
        QCOMPARE(render.exitCode(), 0);
        QVERIFY(QString::fromUtf8(render.readAllStandardOutput()).contains(QStringLiteral("\nmnoz: 0..280088\n")));
        const QImage drawn(png);
        QCOMPARE(drawn.size(), QSize(500, 500));
        int differing = 0;
        for (int y = 0; y < 500; ++y) {
            for (int x = 0; x < 500; ++x) {
                const QRgb p = drawn.pixel(x, y);
                const std::uint32_t bgr = static_cast<std::uint32_t>(qBlue(p) << 16 | qGreen(p) << 8 | qRed(p));
                differing += bgr != (m.obraz->surface().pixel(x, y) & 0xFFFFFFu);
            }
        }
        QCOMPARE(differing, 0);
    }

    void pictureLayersSeeThroughWhite()
    {
        auto& m = w().main_w();
        auto& c = w().conf();
        m.obraz->surface().fillRect(0, 0, 500, 500, 0x0000FF); // red
        m.obraz->surface().setPixel(30, 30, 0xFFFFFF);
        m.nitki->surface().fillRect(0, 0, 500, 500, 0xFFFFFF);
        m.nitki->surface().setPixel(10, 10, 0x00FF00); // lime
        m.obiekty_i->surface().fillRect(0, 0, 500, 500, 0xFFFFFF);
        m.obiekty_i->surface().setPixel(20, 20, 0xFF0000); // blue
        m.nitki->show();
        m.obiekty_i->show();
        QCOMPARE(qAlpha(m.nitki->shownImage().pixel(0, 0)), 0);
        QCOMPARE(qAlpha(m.nitki->shownImage().pixel(10, 10)), 255);

        const QImage shot = m.centralWidget()->grab().toImage();
        const auto at = [&](int x, int y) { return shot.pixel(m.obraz->x() + x, m.obraz->y() + y) & 0xFFFFFFu; };
        QCOMPARE(at(0, 0), QColor(Qt::red).rgb() & 0xFFFFFFu);   // the field through both layers
        QCOMPARE(at(10, 10), QColor(Qt::green).rgb() & 0xFFFFFFu); // a thread through the markers
        QCOMPARE(at(20, 20), QColor(Qt::blue).rgb() & 0xFFFFFFu);
        QCOMPARE(at(30, 30), m.centralWidget()->palette().color(QPalette::Window).rgb() & 0xFFFFFFu);

        c.leg1->surface().setPixel(0, 0, 0xFFFFFF);
        QCOMPARE(c.leg1->shownImage().pixel(0, 0), qRgb(255, 255, 255));
    }

    void settingsWindowShowsAgain()
    {
        auto& c = w().conf();
        c.close();
        QVERIFY(!c.isVisible());
        w().main_w().Pokaoknoustawie1->trigger();
        QVERIFY(c.isVisible());
    }
};

QTEST_MAIN(WindowsTest)
#include "windows_test.moc"
