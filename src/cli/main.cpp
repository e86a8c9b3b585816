#include "cli/rendercommand.h"

#include <QString>
#include <QStringList>

#include <iostream>

int main(int argc, char* argv[])
{
    // The Qt application object is made only when a picture is drawn
    // (ensureGuiApplication), so --help, --version and usage errors need no platform.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return zorvane::cli::runRender(arguments, std::cout, std::cerr);
}
