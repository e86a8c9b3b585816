#include "platform/safewrite.h"
#include "ui/application.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
bool hasDisplay()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v != nullptr && *v != '\0';
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
#else
    return true;
#endif
}
} // namespace

int main(int argc, char* argv[])
{
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s\n", zorvane::ui::versionLine().toUtf8().constData());
        return 0;
    }
    if (!hasDisplay()) {
        std::fprintf(stderr, "zorvane: there is no display to open the windows on (neither DISPLAY nor "
                             "WAYLAND_DISPLAY is set).\nTo draw a field without windows, use zorvane-render "
                             "(zorvane-render --help).\n");
        return 1;
    }

    QApplication app(argc, argv);
    // A save cut off by a stop or Ctrl+C leaves no temporary file beside the file.
    zorvane::platform::removeTemporaryFilesOnSignals();
    // Qt has taken its own options out of argv; what is left is at most one objects
    // file to load at start.
    if (argc > 2) {
        std::fprintf(stderr, "zorvane: unexpected argument '%s'; the program takes at most one objects file "
                             "(or --version).\n", argv[2]);
        return 2;
    }
    zorvane::ui::setApplicationInfo();
    const zorvane::ui::Language language = zorvane::ui::chooseLanguage(QLocale::system().uiLanguages());
    if (!zorvane::ui::installTranslations(language)) {
        if (language == zorvane::ui::Language::Polish)
            std::fprintf(stderr, "zorvane: Qt's Polish translation (qtbase_pl.qm) is not installed; the standard "
                                 "dialogs stay in English.\n");
        else
            std::fprintf(stderr, "zorvane: the English catalogue is missing from the program; the windows stay "
                                 "in Polish.\n");
    }
    QIcon icon(QStringLiteral(":/zorvane/zorvane.svg"));
    if (icon.availableSizes().isEmpty())
        icon = QIcon(QStringLiteral(":/zorvane/zorvane.png"));
    QApplication::setWindowIcon(icon);

    zorvane::ui::Windows windows;
    windows.show();
    if (argc == 2) {
        // Loaded once the windows are up, so that a failing load's error box has them
        // to stand over.
        const QString file = QString::fromLocal8Bit(argv[1]);
        QTimer::singleShot(0, &windows.conf(), [&windows, file] {
            windows.conf().plik_t->setText(file);
            windows.conf().ladujClick();
        });
    }
    return QApplication::exec();
}
