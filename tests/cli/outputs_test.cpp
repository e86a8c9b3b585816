// zorvane-render's outputs never lie: a write that fails is exit status 3 with one
// line naming the file and the reason, a reader never sees a part of a picture, and
// the platform setting of the environment cannot stop a run.
#include "renderprocess.h"
#include "scratchdir.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/stat.h>
#include <unistd.h>

namespace zorvane::cli {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;
using testing::readAll;

const std::string kExamples = ZORVANE_EXAMPLES_DIR;

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// An omitted argument leaves its field empty, so a test names just what it changes, and the
// wrapper comes first because the permission tests pass nothing else.
RunSettings settings(const QStringList& wrapper, const std::vector<std::pair<QString, QString>>& environment = {},
                     const QString& standardOutputFile = {})
{
    RunSettings s;
    s.wrapper = wrapper;
    s.environment = environment;
    s.standardOutputFile = standardOutputFile;
    return s;
}

TEST(RenderOutputs, FailedWritesAreStatus3WithOneLine)
{
    const ScratchDir scratch;
    // An empty object file is accepted as input, so the cases below that use it get past reading
    // and fail at the write.
    const std::string empty = scratch.write("empty.txt", "");
    // A folder that bears a picture's name: the path exists but cannot be opened as a file or
    // replaced by one.
    fs::create_directory(scratch.dir() / "folder.png");
    struct Case {
        QStringList args;
        std::string err;
    };
    // /dev/full opens without complaint and refuses the data with "no space left", so these cases
    // pass only if the result of writing is checked as well as that of opening. A missing folder
    // has a message of its own that names the parent: for no/such/phi.npy that is no/such. The
    // last case is relative to the working directory and must be reported as it was typed.
    const std::vector<Case> cases = {
        {{"-o", "/dev/full", q(empty)}, "zorvane-render: cannot write '/dev/full': Disk full.\n"},
        {{"-o", "/dev/full", "--silatla", "1", q(kExamples + "/1.txt")},
         "zorvane-render: cannot write '/dev/full': Disk full.\n"},
        {{"--npy", "/dev/full", q(empty)}, "zorvane-render: cannot write '/dev/full': Disk full.\n"},
        {{"--svg", "/dev/full", "--field-lines", "16", q(kExamples + "/dipole.txt")},
         "zorvane-render: cannot write '/dev/full': Disk full.\n"},
        {{"--potential-npy", "/dev/full", q(empty)}, "zorvane-render: cannot write '/dev/full': Disk full.\n"},
        {{"--svg", q(scratch.path("folder.png")), q(empty)},
         "zorvane-render: cannot write '" + scratch.path("folder.png") + "': File access denied.\n"},
        {{"--potential-npy", q(scratch.path("no/such/phi.npy")), q(empty)},
         "zorvane-render: cannot write '" + scratch.path("no/such/phi.npy") + "': the folder '" +
             scratch.path("no/such") + "' does not exist.\n"},
        {{"-o", q(scratch.path("folder.png")), q(empty)},
         "zorvane-render: cannot write '" + scratch.path("folder.png") + "': File access denied.\n"},
        {{"-o", q(scratch.path("no/such/folder.png")), q(empty)},
         "zorvane-render: cannot write '" + scratch.path("no/such/folder.png") + "': the folder '" +
             scratch.path("no/such") + "' does not exist.\n"},
        {{"-o", "missing-folder/a.png", q(empty)},
         "zorvane-render: cannot write 'missing-folder/a.png': the folder 'missing-folder' does not exist.\n"},
    };
    // The expected message labels a wrong status, since several cases share the same options. The
    // message belongs on the error stream, so standard output must stay empty.
    for (const Case& c : cases) {
        const Outcome run = runExecutable(c.args);
        EXPECT_EQ(run.status, 3) << c.err;
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
    // The refused writes must neither replace the folder nor leave a partial file inside it.
    EXPECT_TRUE(fs::is_directory(scratch.dir() / "folder.png"));
    EXPECT_TRUE(fs::is_empty(scratch.dir() / "folder.png"));

    // The report's own stream is an output too.
    const Outcome report = runExecutable({"--report", q(empty)}, settings({}, {}, "/dev/full"));
    // Here the report is the output that fails, and the message says "standard output" without
    // quotes because there is no file name to give.
    EXPECT_EQ(report.status, 3);
    EXPECT_EQ(report.err, "zorvane-render: cannot write standard output: Disk full.\n");
}

TEST(RenderOutputs, UnwritableFolder)
{
    // Root may write anywhere: then the program runs as "nobody", who may not write
    // the scratch folder; otherwise the folder is made read-only.
    const ScratchDir scratch;
    // The input is copied beside the outputs, so a run as another user does not depend on the
    // permissions of the source tree.
    const std::string objects = scratch.write("1.txt", readAll(kExamples + "/1.txt"));
    const std::string existing = scratch.write("existing.png", "old");
    // Mode 0666 lets a user who does not own the file write into it. Creating or renaming a file
    // is governed by the folder instead, and the two runs below depend on that difference.
    ASSERT_EQ(::chmod(existing.c_str(), 0666), 0);
    const QStringList wrapper = unprivilegedWrapper();
    if (!wrapper.isEmpty()) {
        // If the other user cannot even start the program, the later failures would say nothing
        // about outputs, so a plain --version run decides first whether to skip.
        const Outcome probe = runExecutable({"--version"}, settings(wrapper));
        if (probe.status != 0)
            GTEST_SKIP() << "running as root, and the unprivileged user cannot run the program here: " << probe.err;
    } else {
        // This has to follow the two scratch.write calls, which create files in the folder.
        ASSERT_EQ(::chmod(scratch.dir().c_str(), 0555), 0);
    }

    const std::string fresh = scratch.path("new.png");
    // The new file needs an entry in the folder, which the folder's mode refuses.
    const Outcome refused = runExecutable({"-o", q(fresh), q(objects)}, settings(wrapper));
    EXPECT_EQ(refused.status, 3);
    EXPECT_EQ(refused.err, "zorvane-render: cannot write '" + fresh + "': File access denied.\n");
    EXPECT_FALSE(fs::exists(fresh));

    // No temporary file can be made beside it, but the file itself may be written.
    const Outcome inPlace = runExecutable({"-o", q(existing), q(objects)}, settings(wrapper));
    EXPECT_EQ(inPlace.status, 0) << inPlace.err;
    // The file held the three bytes "old", so a readable 500 by 500 image proves that it was
    // really rewritten.
    EXPECT_EQ(QImage(q(existing)).size(), QSize(500, 500));

    // Gives back the right to delete the folder's entries. The checks since the first chmod are
    // EXPECTs, so a failed one still reaches this line; an ASSERT there would leave the folder
    // read-only.
    if (wrapper.isEmpty()) {
        ASSERT_EQ(::chmod(scratch.dir().c_str(), 0755), 0);
    }
}

// A small file system of the test's own (root only): read-only, or full with a
// picture that may only be written in place. No reason is a bare number, and the
// old picture stays whole.
TEST(RenderOutputs, ReadOnlyAndFullFileSystems)
{
    // The effective user is what the kernel checks when mounting.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may mount the small file systems";
    const QStringList wrapper = unprivilegedWrapper();
    const Outcome probe = runExecutable({"--version"}, settings(wrapper));
    if (probe.status != 0)
        GTEST_SKIP() << "the unprivileged user cannot run the program here: " << probe.err;
    const ScratchDir scratch;
    const std::string objects = scratch.write("1.txt", readAll(kExamples + "/1.txt"));
    // The input must be readable, and the folder open to passage, for the unprivileged user of the
    // runs below.
    ASSERT_EQ(::chmod(objects.c_str(), 0644), 0);
    ASSERT_EQ(::chmod(scratch.dir().c_str(), 0755), 0);
    const std::string readOnly = scratch.path("ro");
    const std::string full = scratch.path("full");
    fs::create_directory(readOnly);
    fs::create_directory(full);
    // Where mounting is forbidden, as in many containers, the test is skipped, so mount's own
    // complaint is dropped. Once this mount has worked, a failure of the second is a real error
    // and is asserted.
    if (std::system(("mount -t tmpfs -o size=64k,ro zorvane-test '" + readOnly + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "no tmpfs could be mounted here";
    ASSERT_EQ(std::system(("mount -t tmpfs -o size=64k,mode=0755 zorvane-test '" + full + "'").c_str()), 0);

    // Run without the wrapper, as root, so file permissions cannot be the cause of the refusal and
    // the read-only mount must be.
    const Outcome ro = runExecutable({"-o", q(readOnly + "/a.png"), q(objects)});
    EXPECT_EQ(ro.status, 3);
    EXPECT_EQ(ro.err, "zorvane-render: cannot write '" + readOnly + "/a.png': Read-only file system.\n");

    // 1.txt's picture is far larger than the old file; the disk has no room left.
    const std::string old(9000, 'o');
    const std::string file = full + "/old.png";
    // The temporary stream closes at the end of the statement, so the old picture has its room
    // before the filler takes the rest. The 0666 that follows, in a folder of mode 0755, lets the
    // wrapped user write this file but create nothing beside it.
    std::ofstream(file, std::ios::binary) << old;
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
    {
        std::ofstream filler(full + "/filler", std::ios::binary);
        // The loop offers 64 blocks of 4096 bytes, 256 KiB, to a file system of 64 KiB, so it ends
        // when a write fails. Flushing after a block makes the failure show in the stream at once.
        for (int k = 0; k < 64 && filler; ++k)
            filler << std::string(4096, 'f') << std::flush;
    }
    // The options share one file, and the next one starts from the old bytes because the last
    // check of the round demands them unchanged.
    for (const char* option : {"-o", "--svg", "--npy", "--potential-npy"}) {
        const Outcome run = runExecutable({option, q(file), q(objects)}, settings(wrapper));
        EXPECT_EQ(run.status, 3) << option;
        EXPECT_EQ(run.err, "zorvane-render: cannot write '" + file + "': Disk full.\n") << option;
        EXPECT_EQ(readAll(file), old) << option;
    }
    // Both must be unmounted before the scratch folder goes out of scope, as a mount point cannot
    // be removed.
    EXPECT_EQ(std::system(("umount '" + readOnly + "' '" + full + "'").c_str()), 0);
}

TEST(RenderOutputs, AnyPlatformSettingRunsOffscreen)
{
    const ScratchDir scratch;
    const std::string png = scratch.path("names.png");
    // Drawing names needs Qt's fonts and so its platform plugin. The values cover an unknown
    // plugin, two that want a display server, one with an option attached, and an empty setting.
    for (const char* platform : {"nonsense", "xcb", "wayland", "offscreen:fontengine=freetype", ""}) {
        // Without this a picture from the round before could pass for the new one.
        fs::remove(png);
        const Outcome run =
            runExecutable({"--markers", "names", "-o", q(png), q(kExamples + "/1.txt")},
                          settings({}, {{"QT_QPA_PLATFORM", platform}, {"DISPLAY", ""}}));
        EXPECT_EQ(run.status, 0) << platform << ": " << run.err;
        EXPECT_EQ(run.err, "") << platform;
        EXPECT_EQ(QImage(q(png)).size(), QSize(500, 500)) << platform;
    }
}

// A program without its text module (a copy moved elsewhere, a package missing a
// file) names every place it looked for the module, with why each failed, in the
// form a user can check: no "..".
TEST(RenderOutputs, MissingTextModuleNamesEveryPlaceTried)
{
    const ScratchDir scratch;
    fs::create_directories(scratch.dir() / "bin");
    // The program is copied alone, so its text module is not beside it.
    const fs::path program = scratch.dir() / "bin" / "zorvane-render";
    fs::copy_file(ZORVANE_RENDER_EXE, program);
    const std::string png = scratch.path("names.png");
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Under the leak checker, as runExecutable runs the program.
    env.insert(QStringLiteral("LSAN_OPTIONS"),
               QStringLiteral("suppressions=" ZORVANE_LSAN_SUPPRESSIONS ":print_suppressions=0"));
    process.setProcessEnvironment(env);
    process.start(q(program.string()), {"--markers", "names", "-o", q(png), q(kExamples + "/1.txt")});
    ASSERT_TRUE(process.waitForFinished(60000));
    const std::string err = process.readAllStandardError().toStdString();
    EXPECT_EQ(process.exitCode(), 3) << err;
    // The first place tried is the folder of the running program, followed by the loader's reason
    // after the colon.
    EXPECT_NE(err.find("cannot load the text painter: " + (scratch.dir() / "bin").string() +
                       "/zorvane-render-text.so: "),
              std::string::npos)
        << err;
    // Then the installed place: the library folder beside bin.
    const std::size_t second = err.find("; " + (scratch.dir() / "lib").string());
    ASSERT_NE(second, std::string::npos) << err;
    // Searching from the second entry keeps the first from matching. What lies between "lib" and
    // "/zorvane/" is left open, so "lib64" or a further folder level passes too.
    EXPECT_NE(err.find("/zorvane/zorvane-render-text.so: ", second), std::string::npos) << err;
    EXPECT_EQ(err.find("/../"), std::string::npos) << err;
    // A single newline means that both places and their reasons share one line.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_FALSE(fs::exists(png));
}

// A machine without fonts draws every letter of a name as an empty box: the run says
// so once on standard error and writes its pictures all the same.
TEST(RenderOutputs, WithoutFontsTheNamesAreSaidToBeBoxes)
{
    const ScratchDir scratch;
    const std::string config = scratch.write("fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>" +
                                                               scratch.path("cache") + "</cachedir></fontconfig>\n");
    const std::string warning = "zorvane-render: no fonts are installed: the objects' names are drawn as empty boxes\n";
    struct Case {
        QStringList args;
        bool fonts;
        std::string err;
    };
    const QString one = q(kExamples + "/1.txt");
    const QString ring = q(kExamples + "/ring.txt");
    const QString png = q(scratch.path("names.png"));
    const QString pattern = q(scratch.path("{n}.png"));
    const std::vector<Case> cases = {
        {{"--markers", "dots,names", "-o", png, one}, false, warning},
        {{"--markers", "names", "-o", pattern, one, ring}, false, warning}, // once for the run
        {{"--markers", "dots", "-o", png, one}, false, ""},                 // no name drawn
        {{"--markers", "dots,names", "-o", png, one}, true, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<QString, QString>> environment;
        if (!c.fonts)
            environment.emplace_back(QStringLiteral("FONTCONFIG_FILE"), q(config));
        const Outcome run = runExecutable(c.args, settings({}, environment));
        EXPECT_EQ(run.status, 0) << c.args.join(' ').toStdString();
        EXPECT_EQ(run.err, c.err) << c.args.join(' ').toStdString();
        EXPECT_FALSE(QImage(c.args.size() == 5 ? png : q(scratch.path("2.png"))).isNull());
    }
}

TEST(RenderOutputs, StandardOutput)
{
    const ScratchDir scratch;
    const std::string file = scratch.path("file.png");
    const QString one = q(kExamples + "/1.txt");
    ASSERT_EQ(runExecutable({"-o", q(file), one}).status, 0);
    const std::string expected = readAll(file);
    // Guards the comparisons below: two empty outputs would be equal as well.
    ASSERT_GT(expected.size(), 1000u);

    const Outcome dash = runExecutable({"-o", "-", one});
    EXPECT_EQ(dash.status, 0) << dash.err;
    // EXPECT_TRUE instead of EXPECT_EQ keeps a failure from printing the picture's raw bytes; the
    // size is reported in their place.
    EXPECT_TRUE(dash.out == expected) << "-o - gave " << dash.out.size() << " bytes";

    // A pipe's name is written directly, not replaced.
    const Outcome device = runExecutable({"-o", "/dev/stdout", one});
    EXPECT_EQ(device.status, 0) << device.err;
    EXPECT_TRUE(device.out == expected) << "/dev/stdout gave " << device.out.size() << " bytes";

    // A picture and a report cannot share one stream, so the pair is refused as a usage error,
    // status 2.
    const Outcome withReport = runExecutable({"-o", "-", "--report", one});
    EXPECT_EQ(withReport.status, 2);
    EXPECT_NE(withReport.err.find("--report"), std::string::npos) << withReport.err;
}

TEST(RenderOutputs, ConcurrentRunsOfOneNameLeaveOneWholePicture)
{
    const ScratchDir scratch;
    const std::string target = scratch.path("shared.png");
    const std::vector<std::string> inputs = {kExamples + "/1.txt", kExamples + "/dipole.txt"};
    std::vector<QImage> pictures;
    for (const std::string& input : inputs) {
        // The second input overwrites this file, which is harmless because the image is already
        // loaded into memory.
        const std::string alone = scratch.path("alone.png");
        ASSERT_EQ(runExecutable({"-o", q(alone), q(input)}).status, 0);
        pictures.emplace_back(q(alone));
    }
    // If both inputs gave the same picture, the check after a race would prove less.
    ASSERT_NE(pictures[0], pictures[1]);
    // The target is kept between rounds, so from the second round on both programs replace an
    // existing file.
    for (int pair = 0; pair < 15; ++pair) {
        QProcess runs[2];
        for (int k = 0; k < 2; ++k)
            runs[k].start(QStringLiteral(ZORVANE_RENDER_EXE), {"-o", q(target), q(inputs[static_cast<std::size_t>(k)])});
        // Both must have ended before the file is read, whichever was started first.
        for (QProcess& run : runs) {
            ASSERT_TRUE(run.waitForFinished(60000));
            EXPECT_EQ(run.exitCode(), 0);
        }
        const QImage result(q(target));
        EXPECT_TRUE(result == pictures[0] || result == pictures[1]) << "pair " << pair << " left a broken picture";
    }
    // The two entries are alone.png and shared.png; one more would be a leftover.
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.dir()), fs::directory_iterator{}), 2)
        << "a temporary file was left behind";
}

} // namespace
} // namespace zorvane::cli
