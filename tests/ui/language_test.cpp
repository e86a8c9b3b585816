// The windows' language as the environment chooses it. One program, run by ctest
// once per environment (LANG=C, LANG=pl_PL.UTF-8, LANG=en_US.UTF-8): it chooses the
// language as the program does, then walks every text a person can see (both
// windows, their menus, the picture's menu, the object dialog, the save prompt, the
// error box, the file dialogs) before and after a run of the commands. In Polish the
// walk is the recorded one of the untranslated windows, byte for byte; in English no
// Polish source text is left, every caption fits its control and each menu's
// accelerators differ.

#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/objectdialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>

#include <functional>
#include <memory>

using zorvane::ui::Language;
using zorvane::ui::Windows;

namespace {

// The widget's place among its ancestors: object names where set, else the class
// and the index among same-class siblings; stable from run to run.
QString pathOf(const QObject* object)
{
    QStringList parts;
    for (const QObject* o = object; o != nullptr; o = o->parent()) {
        QString part = o->objectName();
        if (part.isEmpty()) {
            part = QString::fromLatin1(o->metaObject()->className());
            if (o->parent() != nullptr) {
                int index = 0;
                for (const QObject* sibling : o->parent()->children()) {
                    if (sibling == o)
                        break;
                    if (qstrcmp(sibling->metaObject()->className(), o->metaObject()->className()) == 0)
                        ++index;
                }
                part += QLatin1Char('#') + QString::number(index);
            }
        }
        parts.prepend(part);
    }
    return parts.join(QLatin1Char('/'));
}

// Every text shown on `root` and below: titles, captions, hints, placeholders,
// labels, menus and their items, the memo's lines.
void walk(const QWidget* root, QStringList& out)
{
    // The readout's and the probe's numbers follow the locale's decimal separator:
    // the words are kept, each number becomes "#".
    static const QRegularExpression numbers(QStringLiteral("-?\\d+([.,]\\d+)?([eE][-+]?\\d+)?"));
    const auto add = [&out](const QObject* o, const char* what, QString text) {
        if (o->objectName() == QLatin1String("sonda_l") || text.startsWith(QLatin1String("x, y: ")))
            text.replace(numbers, QStringLiteral("#"));
        if (!text.isEmpty())
            out << pathOf(o) + QLatin1Char('\t') + QLatin1String(what) + QLatin1Char('\t') + text;
    };
    QList<const QWidget*> widgets{root};
    for (const QWidget* w : root->findChildren<QWidget*>())
        widgets << w;
    for (const QWidget* w : widgets) {
        if (w->isWindow())
            add(w, "title", w->windowTitle());
        add(w, "hint", w->toolTip());
        if (auto* b = qobject_cast<const QAbstractButton*>(w))
            add(w, "text", b->text());
        if (auto* l = qobject_cast<const QLabel*>(w))
            add(w, "text", l->text());
        if (auto* g = qobject_cast<const QGroupBox*>(w))
            add(w, "text", g->title());
        if (auto* e = qobject_cast<const QLineEdit*>(w))
            add(w, "placeholder", e->placeholderText());
        if (auto* m = qobject_cast<const QPlainTextEdit*>(w))
            add(w, "text", m->toPlainText());
        // The file dialogs' folder list holds this machine's paths, no caption.
        if (auto* c = qobject_cast<const QComboBox*>(w); c != nullptr && c->objectName() != QLatin1String("lookInCombo")) {
            for (int k = 0; k < c->count(); ++k)
                add(w, "item", c->itemText(k));
        }
        if (auto* m = qobject_cast<const QMenu*>(w))
            add(w, "text", m->title());
        if (qobject_cast<const QMenu*>(w) != nullptr || qobject_cast<const QMenuBar*>(w) != nullptr) {
            for (const QAction* a : w->actions()) {
                add(a, "text", a->text());
                if (a->toolTip() != QString(a->text()).remove(QLatin1Char('&')))
                    add(a, "hint", a->toolTip());
            }
        }
    }
}

// Runs `answer` on the next modal dialog or menu once it is open.
void whenOpen(std::function<void(QWidget*)> answer, int tries = 200)
{
    QTimer::singleShot(tries == 200 ? 0 : 5, [answer, tries] {
        QWidget* open = QApplication::activePopupWidget();
        if (open == nullptr)
            open = QApplication::activeModalWidget();
        if (open != nullptr)
            answer(open);
        else if (tries > 0)
            whenOpen(answer, tries - 1);
    });
}

// The catalogue's source texts and their translations.
QHash<QString, QString> catalogue()
{
    QHash<QString, QString> texts;
    QFile file(QStringLiteral(ZORVANE_EN_TS));
    if (!file.open(QIODevice::ReadOnly))
        return texts;
    QXmlStreamReader xml(&file);
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("source"))
            source = xml.readElementText();
        else if (xml.name() == QLatin1String("translation"))
            texts.insert(source, xml.readElementText());
    }
    return texts;
}

} // namespace

class LanguageTest : public QObject {
    Q_OBJECT

private:
    Language m_language = Language::Polish;
    std::unique_ptr<Windows> m_w;

    Windows& w() { return *m_w; }

    // Every text of the windows and of each dialog they can show, with the windows
    // fresh and after a load, a computation, a drawing and the threads.
    QStringList everyText()
    {
        QStringList out;
        const auto windows = [&] {
            walk(&w().conf(), out);
            walk(&w().main_w(), out);
        };
        windows();
        auto& c = w().conf();
        c.plik_t->setText(QStringLiteral("1.txt"));
        QTest::keyClick(c.laduj, Qt::Key_Return);
        QTest::keyClick(c.Licz, Qt::Key_Return);
        QTest::keyClick(c.Rysuj, Qt::Key_Return);
        QTest::keyClick(c.rys_nit, Qt::Key_Return);
        windows();

        // The probe: its hint line, then the numbers at the pointer and the difference
        // to a clicked point.
        auto& m = w().main_w();
        m.sonda_v->trigger();
        walk(&m, out);
        const QPoint at = m.obiekty_i->mapTo(&m, QPoint(250, 100));
        QTest::mouseMove(m.windowHandle(), at + QPoint(1, 1));
        QTest::mouseClick(m.windowHandle(), Qt::LeftButton, {}, at);
        QTest::mouseMove(m.windowHandle(), at + QPoint(0, 50));
        walk(&m, out);
        m.sonda_v->trigger();

        // The picture's menu over an object (all three items).
        whenOpen([&out](QWidget* menu) {
            walk(menu, out);
            menu->close();
        });
        QWidget* picture = w().main_w().obiekty_i;
        const QPoint over(w().model().table.obiekty[0].x, w().model().table.obiekty[0].y);
        QContextMenuEvent event(QContextMenuEvent::Mouse, over, picture->mapToGlobal(over));
        QApplication::sendEvent(picture, &event);

        zorvane::objects::Tobiekt object;
        object.nazwa.assign("plus");
        zorvane::ui::ObjectDialog dialog(object, &w().main_w());
        walk(&dialog, out);
        // Each reason the dialog can give for a name it refuses, and one for a number.
        for (const QString& name : {QString(300, QLatin1Char('x')), QStringLiteral("a\nb"), QStringLiteral("//End")}) {
            dialog.nazwa->setText(name);
            dialog.accept();
            out << pathOf(dialog.problem) + QStringLiteral("\ttext\t") + dialog.problem->text();
        }
        dialog.nazwa->setText(QStringLiteral("plus"));
        dialog.x->setText(QStringLiteral("x"));
        dialog.accept();
        out << pathOf(dialog.problem) + QStringLiteral("\ttext\t") + dialog.problem->text();
        zorvane::ui::ErrorBox box(&c, QStringLiteral("File not found."));
        walk(&box, out);

        // An unsaved edit, then the prompt before it is lost (cancelled).
        // Moved and moved back: two steps past the saved point, the listing as loaded.
        for (const int x : {151, 150})
            (void)w().session().edit(zorvane::session::moveEdit(w().model().table, 0, x, 250));
        whenOpen([&out](QWidget* prompt) {
            walk(prompt, out);
            if (auto* message = qobject_cast<QMessageBox*>(prompt))
                message->button(QMessageBox::Cancel)->click();
        });
        (void)w().document().maybeSave();
        walk(&w().conf(), out); // the title with its unsaved mark
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QDir::setCurrent(QStringLiteral(ZORVANE_EXAMPLES_DIR)));
        zorvane::ui::setErrorBoxHook([](const QString& text) { QFAIL(qPrintable(text)); });
        m_language = zorvane::ui::chooseLanguage(QLocale::system().uiLanguages());
        const QString expected = qEnvironmentVariable("ZORVANE_EXPECTED_LANGUAGE");
        QCOMPARE(m_language == Language::English ? QStringLiteral("en") : QStringLiteral("pl"), expected);
        QVERIFY(zorvane::ui::installTranslations(m_language));
    }

    void init()
    {
        m_w = std::make_unique<Windows>();
        w().show();
        QVERIFY(QTest::qWaitForWindowExposed(&w().main_w()));
    }

    void cleanup() { m_w.reset(); }

    void chooseLanguage_data()
    {
        QTest::addColumn<QStringList>("uiLanguages");
        QTest::addColumn<bool>("english");
        QTest::newRow("none") << QStringList() << false;
        QTest::newRow("C") << QStringList{"C"} << false;
        QTest::newRow("Polish") << QStringList{"pl-PL", "pl-Latn-PL", "pl"} << false;
        QTest::newRow("US English") << QStringList{"en-US", "en-Latn-US", "en"} << true;
        QTest::newRow("British English") << QStringList{"en-GB", "en-Latn-GB", "en"} << true;
        QTest::newRow("German only") << QStringList{"de-DE", "de-Latn-DE", "de"} << false;
        QTest::newRow("German, then English") << QStringList{"de", "de-DE", "en", "en-US"} << true;
        QTest::newRow("English before Polish") << QStringList{"en", "en-US", "pl", "pl-PL"} << true;
        QTest::newRow("Polish before English") << QStringList{"pl", "pl-PL", "en", "en-US"} << false;
        QTest::newRow("German, Polish, English") << QStringList{"de", "pl", "en"} << false;
        QTest::newRow("underscore form") << QStringList{"en_US"} << true;
        // Not English, only starting with the same letters.
        QTest::newRow("Enggano-like tag") << QStringList{"eng-x"} << false;
    }

    void chooseLanguage()
    {
        QFETCH(QStringList, uiLanguages);
        QFETCH(bool, english);
        QCOMPARE(zorvane::ui::chooseLanguage(uiLanguages) == Language::English, english);
    }

    // Polish: exactly the texts of the windows before they could be translated.
    void polishIsTodays()
    {
        if (m_language != Language::Polish)
            QSKIP("the environment chose English");
        const QStringList texts = everyText();
        QFile golden(QStringLiteral(ZORVANE_POLISH_TEXTS));
        QVERIFY(golden.open(QIODevice::ReadOnly));
        const QStringList expected = QString::fromUtf8(golden.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Unescape the memo's newlines, written as "\n" to keep one text per line.
        QStringList got;
        for (const QString& t : texts)
            got << QString(t).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        if (qEnvironmentVariableIsSet("ZORVANE_WRITE_POLISH_TEXTS")) {
            QFile out(qEnvironmentVariable("ZORVANE_WRITE_POLISH_TEXTS"));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(got.join(QLatin1Char('\n')).toUtf8() + '\n');
        }
        for (qsizetype k = 0; k < std::min(got.size(), expected.size()); ++k)
            QCOMPARE(got[k], expected[k]);
        QCOMPARE(got.size(), expected.size());
    }

    // English: no Polish source text left anywhere, and no Polish letter.
    void englishHasNoPolishLeft()
    {
        if (m_language != Language::English)
            QSKIP("the environment chose Polish");
        const QHash<QString, QString> texts = catalogue();
        QVERIFY(!texts.isEmpty());
        QSet<QString> polish;
        for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
            if (it.key() != it.value())
                polish << it.key();
        }
        static const QRegularExpression letters(QStringLiteral("[ąćęłńóśźżĄĆĘŁŃÓŚŹŻ]"));
        static const QRegularExpression words(
            QStringLiteral("\\b(Licz|Rysuj|Nazwa|Obiekty|Suma|Plik|Edycja|Opcje|Koniec|Kropki|Nazwy|Kolor|Linie|"
                           "obiekt|obiektów|nitki|pola|Dane|Zapisz|Cofnij|Anuluj|Otwórz|Tak|Nie)\\b"));
        for (const QString& line : everyText()) {
            const QString text = line.section(QLatin1Char('\t'), 2);
            QVERIFY2(!polish.contains(text), qPrintable(line));
            QVERIFY2(!text.contains(letters), qPrintable(line));
            QVERIFY2(!text.contains(words), qPrintable(line));
        }
    }

    // Each menu's accelerators (the letter after "&") differ, in either language.
    void acceleratorsDifferWithinEachMenu()
    {
        for (QWidget* window : {static_cast<QWidget*>(&w().conf()), static_cast<QWidget*>(&w().main_w())}) {
            QList<QWidget*> menus = window->findChildren<QWidget*>();
            for (QWidget* menu : menus) {
                if (qobject_cast<QMenu*>(menu) == nullptr && qobject_cast<QMenuBar*>(menu) == nullptr)
                    continue;
                QSet<int> seen;
                for (const QAction* a : menu->actions()) {
                    const QKeySequence key = QKeySequence::mnemonic(a->text());
                    if (key.isEmpty())
                        continue;
                    QVERIFY2(!seen.contains(key[0].toCombined()), qPrintable(pathOf(a) + ": " + a->text()));
                    seen << key[0].toCombined();
                }
            }
        }
    }

    // Every caption fits inside its control, in each style the program is used with
    // (run at screen scales 1 and 2).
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
        QVERIFY(look != nullptr);
        auto& c = w().conf();
        c.plik_t->setText(QStringLiteral("1.txt"));
        QTest::keyClick(c.laduj, Qt::Key_Return);
        QTest::keyClick(c.Licz, Qt::Key_Return);
        QTest::keyClick(c.Rysuj, Qt::Key_Return);
        for (QWidget* window : {static_cast<QWidget*>(&c), static_cast<QWidget*>(&w().main_w())}) {
            for (QPushButton* button : window->findChildren<QPushButton*>()) {
                if (button->text().isEmpty())
                    continue;
                QStyleOptionButton option;
                option.initFrom(button);
                option.text = button->text();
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
            for (QGroupBox* group : window->findChildren<QGroupBox*>()) {
                const int width = group->fontMetrics().horizontalAdvance(group->title());
                QVERIFY2(width + 16 <= group->width(), qPrintable(group->title()));
            }
            for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
                const int width = edit->fontMetrics().horizontalAdvance(edit->placeholderText());
                QVERIFY2(width + 8 <= edit->width(), qPrintable(edit->placeholderText()));
            }
            // The menu bar holds all its titles and captions on one line.
            for (QMenuBar* bar : window->findChildren<QMenuBar*>()) {
                const int top = bar->actionGeometry(bar->actions().constFirst()).top();
                for (QAction* a : bar->actions()) {
                    const QRect r = bar->actionGeometry(a);
                    QVERIFY2(r.top() == top && r.right() < bar->width(), qPrintable(a->text()));
                    const int width = bar->fontMetrics().horizontalAdvance(QString(a->text()).remove(QLatin1Char('&')));
                    QVERIFY2(width <= r.width(), qPrintable(a->text()));
                }
            }
        }
    }
};

QTEST_MAIN(LanguageTest)
#include "language_test.moc"
