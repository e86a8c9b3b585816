#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>

namespace zorvane::cli {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Runs the real zorvane-render, as scripts do, or through `wrapper` (a command that
// runs the program it is given, such as one that drops privileges). A run that has
// not ended after `hangAfterMs` counts as hung: it is killed and the test fails.
inline Outcome runExecutable(const QStringList& args, bool withoutPlatformSetting = false, int hangAfterMs = 60000,
                             const QStringList& wrapper = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (withoutPlatformSetting)
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // Under the leak checker, the font library's cache is not this program's leak.
    QString lsan = env.value(QStringLiteral("LSAN_OPTIONS"));
    lsan += (lsan.isEmpty() ? QString() : QStringLiteral(":")) + QStringLiteral("suppressions=" ZORVANE_LSAN_SUPPRESSIONS);
    env.insert(QStringLiteral("LSAN_OPTIONS"), lsan);
    process.setProcessEnvironment(env);
    if (wrapper.isEmpty())
        process.start(QStringLiteral(ZORVANE_RENDER_EXE), args);
    else
        process.start(wrapper.front(), wrapper.mid(1) + QStringList{QStringLiteral(ZORVANE_RENDER_EXE)} + args);
    const bool finished = process.waitForFinished(hangAfterMs);
    EXPECT_TRUE(finished) << "zorvane-render " << args.join(QLatin1Char(' ')).toStdString() << " hung";
    if (!finished) {
        process.kill();
        process.waitForFinished();
    }
    return {process.exitCode(), process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
}

} // namespace zorvane::cli
