#include "ui/application.h"

#include "field/compute.h"
#include "ui/accessibility.h"
#include "ui/appinfo.h"
#include "ui/examplesmenu.h"
#include "ui/mnemonics.h"
#include "ui/screenpixel.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <QLibraryInfo>
#include <QLocale>
#include <QStatusBar>
#include <QTranslator>

namespace zorvane::ui {

Windows::Windows() : m_session(std::make_unique<session::Session>())
{
    installAccessibility();
    watchPointerEvents();
    m_main = std::make_unique<Tmain_w>(*m_session);
    m_conf = std::make_unique<Tconf>(*m_session, *m_main);
    QObject::connect(m_main->dodatni_v, &QAction::toggled, m_conf.get(), &Tconf::positiveTestChargeChanged);
    for (Slider* slider : {m_main->bndx, m_main->bndy})
        QObject::connect(slider, &Slider::changed, m_conf.get(), &Tconf::settingChanged);
    Tconf* conf = m_conf.get();
    m_main->setConf({.window = conf, .document = &conf->document(), .draw = [conf] { conf->Rysuj->click(); }});
    m_session->attach(*m_main, m_conf->controls());
    // A machine with the processors for it shows a drag's overlays with the pointer.
    m_session->fitOverlaysInDragFrames(true);
    m_editor = std::make_unique<PictureEditor>(*m_session, *m_main, m_conf->document(), *m_conf);
    m_conf->setDragging([this] { return m_editor && m_editor->dragging(); });
    // The potential map's values move with the objects.
    QObject::connect(&m_conf->document(), &ObjectsDocument::changed, m_conf.get(), &Tconf::leg_potr);
    QObject::connect(&m_conf->document(), &ObjectsDocument::changed, m_main.get(), &Tmain_w::readoutAgain);
    m_keys = std::make_unique<ObjectKeys>(*m_session, *m_main, *m_editor);
    m_undoKeys = std::make_unique<UndoKeys>(m_session->history(),
                                            std::initializer_list<QWidget*>{m_main.get(), m_conf.get()});
    addMnemonics(m_main->menuBar());
    addMnemonics(m_conf->menuBar());
    nameForReaders({m_main.get(), m_conf.get()});

    m_conf->resize(392, 452 + m_conf->menuBar()->sizeHint().height() + m_conf->statusBar()->sizeHint().height());
    fitOnScreen();
    m_conf->show();
    field::prepareCompute();
}

Windows::~Windows()
{
    // The configuration window's commands write to the main window's controls.
    m_undoKeys.reset();
    m_keys.reset();
    m_editor.reset();
    m_conf.reset();
    // The session goes last, as a member destroyed after this body, because both windows hold
    // references to it.
    m_main.reset();
}

void Windows::fitOnScreen()
{
    m_main->fitScreen();
    m_conf->fitScreen();
    // Each window at its usual place, moved as little as it takes to lie wholly on
    // the free area of its screen.
    const auto place = [](QWidget& window, QPoint usual) {
        const std::optional<ScreenRoom> room = screenRoom(window);
        if (!room) {
            window.move(usual);
            return;
        }
        const QRect& free = room->free;
        const QSize outer = window.size() + room->frame;
        window.move(std::clamp(usual.x(), free.left(), std::max(free.left(), free.left() + free.width() - outer.width())),
                    std::clamp(usual.y(), free.top(), std::max(free.top(), free.top() + free.height() - outer.height())));
    };
    place(*m_main, QPoint(465, 79));
    place(*m_conf, QPoint(65, 108));
}

void Windows::show()
{
    m_main->show();
    // Once the window manager has framed the windows, their frames count too.
    QTimer::singleShot(300, m_main.get(), [this] { fitOnScreen(); });
    // The run starts in the configuration window's file name, so that the first
    // Enter already counts.
    m_conf->raise();
    m_conf->activateWindow();
    m_conf->plik_t->setFocus();
}

void setApplicationInfo()
{
    QApplication::setApplicationName(kApplicationTitle);
    QApplication::setApplicationVersion(QString::fromLatin1(kVersion));
}

bool installQtTranslation()
{
    // Installing does not pass ownership, so the application object is the parent that frees the
    // translator.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

// The first supported language in order of preference wins: "de-DE", "en-US", "pl" gives English.
// An empty list gives Polish.
Language chooseLanguage(const QStringList& uiLanguages)
{
    for (const QString& tag : uiLanguages) {
        // Keeps only the language part: "en-US" and "en_US" both become "en".
        const QString language = tag.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0);
        if (language.compare(QLatin1String("en"), Qt::CaseInsensitive) == 0)
            return Language::English;
        if (language.compare(QLatin1String("pl"), Qt::CaseInsensitive) == 0)
            return Language::Polish;
    }
    return Language::Polish;
}

bool installTranslations(Language language)
{
    if (language == Language::Polish)
        return installQtTranslation();
    QCoreApplication::installTranslator(new ExamplesTranslator(QCoreApplication::instance()));
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral(":/zorvane/translations/zorvane_en.qm"))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

QString versionLine()
{
    return QStringLiteral("zorvane %1 (%2)").arg(QString::fromLatin1(kVersion), QString::fromLatin1(kProductVersionText));
}

} // namespace zorvane::ui
