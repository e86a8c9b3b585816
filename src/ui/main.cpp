#include "ui/application.h"

#include <QApplication>
#include <QIcon>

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
    // Qt has taken its own options out of argv; the program takes none but --version.
    if (argc > 1) {
        std::fprintf(stderr, "zorvane: unexpected argument '%s'; the program takes none but --version.\n", argv[1]);
        return 2;
    }
    zorvane::ui::setApplicationInfo();
    if (!zorvane::ui::installQtTranslation())
        std::fprintf(stderr, "zorvane: Qt's Polish translation (qtbase_pl.qm) is not installed; the standard "
                             "dialogs stay in English.\n");
    QIcon icon(QStringLiteral(":/zorvane/zorvane.svg"));
    if (icon.availableSizes().isEmpty())
        icon = QIcon(QStringLiteral(":/zorvane/zorvane.png"));
    QApplication::setWindowIcon(icon);

    zorvane::ui::Windows windows;
    windows.show();
    return QApplication::exec();
}
