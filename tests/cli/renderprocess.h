#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace zorvane::cli {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

struct RunSettings {
    bool withoutPlatformSetting = false;
    // A run that has not ended after this long counts as hung: it is killed and the
    // test fails.
    int hangAfterMs = 60000;
    // A command that runs the program it is given, such as one that drops privileges.
    QStringList wrapper;
    std::vector<std::pair<QString, QString>> environment; // set for the run
    QString standardOutputFile;                            // instead of a pipe
};

// Runs the real zorvane-render, as scripts do.
inline Outcome runExecutable(const QStringList& args, const RunSettings& settings)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (settings.withoutPlatformSetting)
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    for (const auto& [name, value] : settings.environment)
        env.insert(name, value);
    // Under the leak checker, the font library's cache is not this program's leak.
    QString lsan = env.value(QStringLiteral("LSAN_OPTIONS"));
    lsan += (lsan.isEmpty() ? QString() : QStringLiteral(":")) + QStringLiteral("suppressions=" ZORVANE_LSAN_SUPPRESSIONS ":print_suppressions=0");
    env.insert(QStringLiteral("LSAN_OPTIONS"), lsan);
    process.setProcessEnvironment(env);
    if (!settings.standardOutputFile.isEmpty())
        process.setStandardOutputFile(settings.standardOutputFile);
    if (settings.wrapper.isEmpty())
        process.start(QStringLiteral(ZORVANE_RENDER_EXE), args);
    else
        process.start(settings.wrapper.front(),
                      settings.wrapper.mid(1) + QStringList{QStringLiteral(ZORVANE_RENDER_EXE)} + args);
    const bool finished = process.waitForFinished(settings.hangAfterMs);
    EXPECT_TRUE(finished) << "zorvane-render " << args.join(QLatin1Char(' ')).toStdString() << " hung";
    if (!finished) {
        process.kill();
        process.waitForFinished();
    }
    return {process.exitCode(), process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
}

inline Outcome runExecutable(const QStringList& args, bool withoutPlatformSetting = false, int hangAfterMs = 60000,
                             const QStringList& wrapper = {})
{
    return runExecutable(args, RunSettings{withoutPlatformSetting, hangAfterMs, wrapper, {}, {}});
}

// The wrapper that runs the program as the unprivileged user "nobody" when the tests
// run as root (who may write anywhere); empty otherwise. Skips the test when that
// user cannot run the program here.
inline QStringList unprivilegedWrapper()
{
    if (::geteuid() != 0)
        return {};
    const QStringList wrapper{QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                              QStringLiteral("--clear-groups")};
    return wrapper;
}

} // namespace zorvane::cli
