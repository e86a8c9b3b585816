#include "platform/safewrite.h"
#include "ui/application.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

// SIGTERM and SIGINT: the temporary file of a save under way goes at once, in the
// handler; the rest (a copy of unsaved objects, the end of the run) is done by the
// windows' thread, told through this pipe.
int g_stopPipe[2] = {-1, -1};

extern "C" void stopRequested(int signal)
{
    const int saved = errno;
    zorvane::platform::removeTemporaryFiles();
    const unsigned char byte = static_cast<unsigned char>(signal);
    if (::write(g_stopPipe[1], &byte, 1) != 1) {
        // No way to tell the windows: end as the signal does.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    errno = saved;
}

void stopOnSignals(zorvane::ui::Windows& windows)
{
    if (::pipe2(g_stopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // the handler that only removes the temporary files stays
    auto* notifier = new QSocketNotifier(g_stopPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [&windows] {
        unsigned char signal = 0;
        if (::read(g_stopPipe[0], &signal, 1) != 1)
            return;
        (void)windows.document().keepRecoveryCopy();
        QCoreApplication::exit(128 + signal);
    });
    struct sigaction action {};
    action.sa_handler = stopRequested;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGINT})
        ::sigaction(signal, &action, nullptr);
}

// A variable set to an empty string counts as not set. QT_QPA_PLATFORM is enough by itself, as it
// can name a platform such as offscreen that needs no display.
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
    stopOnSignals(windows);
    windows.show();
    // Before a file named to load: the user decides on the kept copy first.
    QTimer::singleShot(0, &windows.conf(), [&windows] { windows.conf().offerRecovery(); });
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
