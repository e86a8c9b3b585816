#include "platform/safewrite.h"

#include "scratchdir.h"
#include "syscallwatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zorvane::platform {
namespace {

namespace fs = std::filesystem;
namespace syscalls = testing::syscalls;
using testing::ScratchDir;
using testing::readAll;
using testing::listing;

// The mask keeps the permission bits with setuid, setgid and sticky, and drops the file type. stat
// follows links, so a link's name gives the mode of its target.
mode_t modeOf(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Renaming a new file over a name gives that name another inode, while writing in place keeps the
// old one; the tests compare the number before and after.
ino_t inodeOf(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_ino;
}

// Turns success into "ok", so one string comparison covers both the outcome and the reason, and
// the text can be sent through a pipe.
std::string result(const Status& s)
{
    return s.ok() ? "ok" : s.message();
}

// Runs `body` in a child process as the unprivileged user "nobody" when this test
// runs as root (who may write anywhere), else as it is; returns what `body` returned.
std::string unprivileged(const std::function<Status()>& body)
{
    int channel[2];
    EXPECT_EQ(::pipe(channel), 0);
    const pid_t child = ::fork();
    // The child has to leave through _exit; if it returned from here, it would run the rest of the
    // test a second time.
    if (child == 0) {
        ::close(channel[0]);
        // The groups are given up before the user, because after setuid the process would no
        // longer be allowed to change them.
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        const std::string text = result(body());
        (void)!::write(channel[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    // The read loop ends when no write end is open any more, which is why the parent closed its
    // own copy first. Reading comes before waitpid, so a child with a long text cannot block on a
    // full pipe.
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child could not drop its privileges";
    return text;
}

TEST(SafeWrite, NewFileGetsTheUsualPermissions)
{
    struct Case {
        mode_t umask;
        mode_t mode;
    };
    // A new file has 0666 without the bits of the umask: 022 leaves 0644, 077 leaves 0600 and 002
    // leaves 0664.
    for (const Case c : {Case{022, 0644}, Case{077, 0600}, Case{002, 0664}}) {
        const ScratchDir scratch;
        const std::string file = scratch.path("new.png");
        // The umask belongs to the whole process, so it is put back before the first ASSERT that
        // could leave the test.
        const mode_t saved = ::umask(c.umask);
        const Status written = writeFileSafely(file, "picture");
        ::umask(saved);
        ASSERT_TRUE(written.ok()) << written.message();
        EXPECT_EQ(readAll(file), "picture");
        EXPECT_EQ(modeOf(file), c.mode) << std::oct << c.umask;
        EXPECT_EQ(listing(scratch.dir()), std::vector<std::string>{"new.png"});
    }
}

TEST(SafeWrite, ExistingFileIsReplacedWholeAndKeepsItsPermissions)
{
    for (const mode_t mode : {mode_t{0640}, mode_t{0755}, mode_t{0600}, mode_t{0666}}) {
        const ScratchDir scratch;
        // The old file is far longer than the new bytes, so a remaining tail would show in the
        // comparison.
        const std::string file = scratch.write("old.png", std::string(100000, 'o'));
        ASSERT_EQ(::chmod(file.c_str(), mode), 0);
        const ino_t before = inodeOf(file);
        ASSERT_TRUE(writeFileSafely(file, "new").ok());
        EXPECT_EQ(readAll(file), "new");
        EXPECT_EQ(modeOf(file), mode) << std::oct << mode;
        EXPECT_NE(inodeOf(file), before) << "replaced by a renamed file, not rewritten in place";
        EXPECT_EQ(listing(scratch.dir()), std::vector<std::string>{"old.png"});
    }
}

TEST(SafeWrite, ExistingFileKeepsItsOwnerWhereThisProcessMaySetIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    const ScratchDir scratch;
    const std::string file = scratch.write("theirs.png", "old");
    // A file newly made by root would belong to user 0, so finding 65534 afterwards shows that the
    // owner was carried over.
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0664), 0);
    ASSERT_TRUE(writeFileSafely(file, "new").ok());
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
    EXPECT_EQ(info.st_mode & 07777, 0664u);
}

TEST(SafeWrite, SymbolicLinksAreWrittenThroughToTheFileTheyName)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links; // link name, what it holds
        std::string written;                                   // the name passed
        std::string file;                                      // the file that gets the bytes
    };
    // What a link holds is resolved from the link's own folder: sub/link.png with "real.png" means
    // sub/real.png, not the real.png one level up. For the dangling link the write has to create
    // the missing target.
    const std::vector<Case> cases = {
        {"link to a file", {{"link.png", "real.png"}}, "link.png", "real.png"},
        {"link into a subfolder", {{"link.png", "sub/real.png"}}, "link.png", "sub/real.png"},
        {"chain of two links", {{"a.png", "b.png"}, {"b.png", "sub/real.png"}}, "a.png", "sub/real.png"},
        {"link relative to its own folder", {{"sub/link.png", "real.png"}}, "sub/link.png", "sub/real.png"},
        {"dangling link", {{"link.png", "sub/made.png"}}, "link.png", "sub/made.png"},
    };
    for (const Case& c : cases) {
        const ScratchDir scratch;
        fs::create_directory(scratch.dir() / "sub");
        scratch.write("real.png", "old");
        scratch.write("sub/real.png", "old");
        // The usual umasks do not give 0604 to a new file, so this mode can be recognised as the
        // one carried over.
        ASSERT_EQ(::chmod(scratch.path("real.png").c_str(), 0604), 0);
        ASSERT_EQ(::chmod(scratch.path("sub/real.png").c_str(), 0604), 0);
        for (const auto& [link, to] : c.links)
            fs::create_symlink(to, scratch.dir() / link);

        const Status written = writeFileSafely(scratch.path(c.written), "new");
        ASSERT_TRUE(written.ok()) << c.what << ": " << written.message();
        EXPECT_EQ(readAll(scratch.path(c.file)), "new") << c.what;
        // Had a link been replaced by a regular file, reading through the name passed would still
        // show the new bytes, so the links are checked themselves.
        for (const auto& [link, to] : c.links)
            EXPECT_TRUE(fs::is_symlink(scratch.dir() / link)) << c.what;
        // The dangling link's target did not exist before, so it has no earlier mode to keep.
        if (std::string(c.what) != "dangling link") {
            EXPECT_EQ(modeOf(scratch.path(c.file)), 0604u) << c.what;
        }
    }
}

TEST(SafeWrite, FailuresGiveTheReasonAndLeaveEverythingAsItWas)
{
    const ScratchDir scratch;
    fs::create_directory(scratch.dir() / "folder");
    scratch.write("folder/inside.txt", "kept");
    fs::create_symlink("folder", scratch.dir() / "link-to-folder");
    struct Case {
        std::string path;
        std::string message;
    };
    // /dev/full is a Linux device on which a write fails with ENOSPC, which gives "Disk full"
    // without filling a disk.
    const std::vector<Case> cases = {
        {scratch.path("folder"), "File access denied"},
        {scratch.path("link-to-folder"), "File access denied"},
        {scratch.path("no-such-folder/out.png"), "File not found"},
        {"/dev/full", "Disk full"},
    };
    const std::vector<std::string> before = listing(scratch.dir());
    for (const Case& c : cases) {
        EXPECT_EQ(result(writeFileSafely(c.path, std::string(200000, 'x'))), c.message) << c.path;
        EXPECT_EQ(listing(scratch.dir()), before) << c.path;
        EXPECT_EQ(readAll(scratch.path("folder/inside.txt")), "kept");
    }
}

TEST(SafeWrite, FailedProducerLeavesTheOldFile)
{
    const ScratchDir scratch;
    const std::string file = scratch.write("out.svg", "old");
    // In this form the callback produces the bytes. It writes 100000 of them before it fails, so
    // the old file must survive a partly written result, and the callback's own message must come
    // back unchanged.
    const Status s = writeFileSafely(file, [](OutputSink& sink) {
        EXPECT_TRUE(sink.write(std::string(100000, 'x')));
        return Status::failure("Nothing to draw");
    });
    EXPECT_EQ(result(s), "Nothing to draw");
    EXPECT_EQ(readAll(file), "old");
    EXPECT_EQ(listing(scratch.dir()), std::vector<std::string>{"out.svg"});
}

TEST(SafeWrite, WriteFailingHalfWayLeavesTheOldFile)
{
    // A file size limit makes the temporary file's writes fail part-way, as a full
    // disk would; in a child process, so the limit stays there.
    const ScratchDir scratch;
    const std::string file = scratch.write("out.png", "old");
    const pid_t child = ::fork();
    if (child == 0) {
        // By default SIGXFSZ ends the process at a write beyond the limit. When it is ignored, the
        // write fails with EFBIG instead and can be reported.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100000, 100000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const Status s = writeFileSafely(file, std::string(300000, 'x'));
        ::_exit(!s.ok() && s.message() == "File too large" ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write did not fail with EFBIG's text";
    EXPECT_EQ(readAll(file), "old");
    EXPECT_EQ(listing(scratch.dir()), std::vector<std::string>{"out.png"});
}

TEST(SafeWrite, UnwritableFolder)
{
    const ScratchDir scratch;
    const std::string existing = scratch.write("existing.png", std::string(1000, 'o'));
    const std::string readOnly = scratch.write("read-only.png", "kept");
    ASSERT_EQ(::chmod(existing.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    const bool root = ::geteuid() == 0;
    // Under root the writes run as another user, who does not own the folder. Otherwise this
    // process owns it, and its write permission has to be taken away to get the same situation.
    if (!root) {
        ASSERT_EQ(::chmod(scratch.dir().c_str(), 0555), 0);
    }
    const ino_t before = inodeOf(existing);

    // No temporary file can be made beside it, but the file itself may be written:
    // in place when asked for, else not at all.
    EXPECT_EQ(unprivileged([&] { return writeFileSafely(existing, "new"); }), "File access denied");
    EXPECT_EQ(readAll(existing), std::string(1000, 'o'));
    EXPECT_EQ(unprivileged([&] { return writeFileSafely(existing, "new", InPlace::whenNoTemporary); }), "ok");
    EXPECT_EQ(readAll(existing), "new");
    // The inode is unchanged, so the bytes went into the existing file and not into a replacement.
    EXPECT_EQ(inodeOf(existing), before);
    // A new file cannot be made at all, and a read-only one is not forced.
    EXPECT_EQ(unprivileged([&] { return writeFileSafely(scratch.path("new.png"), "new", InPlace::whenNoTemporary); }),
              "File access denied");
    EXPECT_EQ(unprivileged([&] { return writeFileSafely(readOnly, "new", InPlace::whenNoTemporary); }),
              "File access denied");
    EXPECT_EQ(readAll(readOnly), "kept");

    // Files can be deleted only from a folder with write permission, so it is given back before
    // the scratch folder is cleaned up.
    if (!root) {
        ASSERT_EQ(::chmod(scratch.dir().c_str(), 0755), 0);
    }
    EXPECT_EQ(listing(scratch.dir()), (std::vector<std::string>{"existing.png", "read-only.png"}));
}

// An in-place write that cannot have the room for the new bytes leaves the old file
// whole: here a file size limit below the new size, in a child process.
TEST(SafeWrite, InPlaceWithoutRoomLeavesTheOldFileWhole)
{
    const ScratchDir scratch;
    const std::string old(9000, 'o');
    const std::string file = scratch.write("out.png", old);
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
    const bool root = ::geteuid() == 0;
    if (!root) {
        ASSERT_EQ(::chmod(scratch.dir().c_str(), 0555), 0);
    }
    const pid_t child = ::fork();
    // unprivileged forks once more inside this child; the size limit and the ignored signal are
    // inherited by that process, where the write takes place.
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit lies between the old size of 9000 bytes and the new one of 12288, so the old
        // file fits and the new one does not.
        const rlimit limit{10000, 10000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const std::string text =
            unprivileged([&] { return writeFileSafely(file, std::string(12288, 'n'), InPlace::whenNoTemporary); });
        ::_exit(text == "File too large" ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the in-place write did not refuse for want of room";
    EXPECT_EQ(readAll(file), old);
    // A shorter file in its place loses the old tail.
    EXPECT_EQ(unprivileged([&] { return writeFileSafely(file, "short", InPlace::whenNoTemporary); }), "ok");
    EXPECT_EQ(readAll(file), "short");
    if (!root) {
        ASSERT_EQ(::chmod(scratch.dir().c_str(), 0755), 0);
    }
    EXPECT_EQ(listing(scratch.dir()), std::vector<std::string>{"out.png"});
}

// The same on a real full disk: a small file system of its own (mounted only where
// this test may, i.e. as root), filled up, with a picture in place in a folder the
// writer may not write.
TEST(SafeWrite, InPlaceOnAFullDiskLeavesTheOldFileWhole)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may mount the small file system";
    const ScratchDir scratch;
    const std::string mount = scratch.path("disk");
    fs::create_directory(mount);
    // The root of the new file system belongs to root with mode 0755, so the unprivileged writer
    // can make no temporary file beside out.png.
    if (std::system(("mount -t tmpfs -o size=64k,mode=0755 zorvane-test '" + mount + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "no tmpfs could be mounted here";
    const std::string old(9000, 'o');
    const std::string file = mount + "/out.png";
    std::ofstream(file, std::ios::binary) << old;
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
    {
        // 64 blocks of 4096 bytes are four times the 64k available, so the loop ends when a write
        // fails; the flush makes that failure visible at once. The inner block closes the file,
        // because an open one would make umount fail.
        std::ofstream filler(mount + "/filler", std::ios::binary);
        const std::string block(4096, 'f');
        for (int k = 0; k < 64 && filler; ++k)
            filler << block << std::flush;
    }
    // Longer than the old file's blocks (three of 4096 bytes), so it needs more room.
    for (const std::string& newBytes : {std::string(20000, 'n'), std::string(500000, 'n')}) {
        EXPECT_EQ(unprivileged([&] { return writeFileSafely(file, newBytes, InPlace::whenNoTemporary); }), "Disk full");
        EXPECT_EQ(readAll(file), old);
    }
    EXPECT_EQ(std::system(("umount '" + mount + "'").c_str()), 0);
}

TEST(SafeWrite, SpecialFilesAreWrittenDirectly)
{
    const ScratchDir scratch;
    // More than a pipe holds by default on Linux, so the write can finish only while the reader is
    // taking bytes out.
    const std::string bytes(300000, 'p');

    // A named pipe with a reader.
    const std::string fifo = scratch.path("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // Opening a named pipe for reading waits for a writer, so the reader needs a thread of its
    // own. `received` may be compared only after the join.
    std::thread reader([&] { received = readAll(fifo); });
    EXPECT_EQ(result(writeFileSafely(fifo, bytes)), "ok");
    reader.join();
    EXPECT_EQ(received, bytes);
    EXPECT_TRUE(fs::is_fifo(fifo));

    EXPECT_EQ(result(writeFileSafely("/dev/null", bytes)), "ok");

    // A descriptor's name (as /dev/stdout is) writes to the open file, not over its name.
    const std::string file = scratch.write("opened.png", "old");
    const int fd = ::open(file.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    const ino_t before = inodeOf(file);
    EXPECT_EQ(result(writeFileSafely("/dev/fd/" + std::to_string(fd), bytes)), "ok");
    ::close(fd);
    // The same inode shows that the bytes reached the file behind the descriptor and that its name
    // was not replaced.
    EXPECT_EQ(inodeOf(file), before);
    EXPECT_EQ(readAll(file), bytes);
    EXPECT_EQ(listing(scratch.dir()), (std::vector<std::string>{"opened.png", "pipe"}));
}

TEST(SafeWrite, ConcurrentWritersLeaveOneWholeFile)
{
    // Two writers replace one name over and over while a reader reads it: every read
    // sees one of the two files whole.
    const ScratchDir scratch;
    const std::string file = scratch.path("shared.png");
    // The two contents differ in both letter and length, so a mixture or a cut file equals neither
    // of them.
    const std::string a(300000, 'a');
    const std::string b(200000, 'b');
    ASSERT_TRUE(writeFileSafely(file, a).ok());
    std::atomic<bool> writing{true};
    std::atomic<int> failures{0};
    // The threads only count their failures, and the count is checked once after the joins.
    const auto writer = [&](const std::string& bytes) {
        for (int i = 0; i < 100; ++i)
            failures += writeFileSafely(file, bytes).ok() ? 0 : 1;
    };
    std::thread first(writer, std::cref(a));
    std::thread second(writer, std::cref(b));
    int reads = 0;
    int torn = 0;
    std::thread reader([&] {
        while (writing) {
            const std::string seen = readAll(file);
            // Adds 1 when the content is neither a nor b. A plain int is enough, as only this
            // thread changes it and the main thread reads it after the join.
            torn += seen != a && seen != b;
            ++reads;
        }
    });
    first.join();
    second.join();
    // Cleared only after both writers have ended, so the reader runs for as long as the file is
    // being replaced.
    writing = false;
    reader.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    const std::string last = readAll(file);
    // Either writer may come last, so both contents are accepted as long as the file is whole.
    EXPECT_TRUE(last == a || last == b);
    EXPECT_EQ(listing(scratch.dir()), std::vector<std::string>{"shared.png"});
}

// Once renamed over the target, the new file's name is on the disk only when its
// folder is: a power cut before that could bring the old file back.
TEST(SafeWrite, TheFolderIsSyncedAfterTheRename)
{
    const ScratchDir scratch;
    const std::string file = scratch.write("objects.txt", "old");
    syscalls::record();
    ASSERT_TRUE(writeFileSafely(file, "new").ok());
    const std::vector<syscalls::Call> calls = syscalls::calls();
    const auto renamed = std::find_if(calls.begin(), calls.end(), [&](const syscalls::Call& c) {
        return c.kind == syscalls::Call::Kind::rename && c.to == file;
    });
    ASSERT_NE(renamed, calls.end());
    const unsigned long folder = inodeOf(scratch.dir().string());
    EXPECT_TRUE(std::any_of(renamed, calls.end(), [&](const syscalls::Call& c) {
        return c.kind != syscalls::Call::Kind::rename && c.directory && c.inode == folder;
    })) << "no sync of the folder after the rename";
    EXPECT_EQ(readAll(file), "new");
}

} // namespace
} // namespace zorvane::platform

namespace zorvane::platform {
namespace {

// A write stopped by SIGTERM or Ctrl+C while its temporary file is open: the file
// goes with the process, which ends by that signal, and the old file stays whole.
TEST(SafeWriteSignals, AStopInTheMiddleLeavesNoTemporaryFile)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        testing::ScratchDir dir;
        const std::string path = dir.write("f.txt", "old\n");
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            removeTemporaryFilesOnSignals();
            (void)writeFileSafely(path, [&](OutputSink& sink) {
                (void)sink.write("new, never finished\n");
                (void)::write(ready[1], "r", 1);
                for (;;)
                    ::pause();
                return Status::success();
            });
            ::_exit(0);
        }
        ::close(ready[1]);
        char got = 0;
        ASSERT_EQ(::read(ready[0], &got, 1), 1);
        ::close(ready[0]);
        EXPECT_EQ(testing::listing(dir.dir()).size(), 2u); // the temporary file is there
        ::kill(child, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);
        EXPECT_EQ(testing::listing(dir.dir()), std::vector<std::string>{"f.txt"});
        EXPECT_EQ(testing::readAll(path), "old\n");
    }
}

// At the next load: only this program's pattern for that file, and only one not
// written to for a while (a younger one may be another process's save).
TEST(SafeWriteSignals, StaleTemporaryFilesOfTheFileAreRemoved)
{
    testing::ScratchDir dir;
    const std::string path = dir.write("f.txt", "objects\n");
    const auto age = [&](const std::string& name, int seconds) {
        dir.write(name, "part");
        std::filesystem::last_write_time(dir.path(name),
                                         std::filesystem::last_write_time(dir.path(name)) - std::chrono::seconds(seconds));
    };
    age(".f.txt.aB3xY9.tmp", 3600);  // stale: removed
    age(".f.txt.Zz0000.tmp", 5);     // a save under way: kept
    age(".g.txt.aB3xY9.tmp", 3600);  // another file's: kept
    age(".f.txt.aB3xY.tmp", 3600);   // not the pattern: kept
    age("f.txt.aB3xY9.tmp", 3600);   // not hidden: kept
    age(".f.txt.aB3-Y9.tmp", 3600);  // not the pattern: kept
    EXPECT_EQ(removeStaleTemporaries(path, 600), 1);
    EXPECT_EQ(testing::listing(dir.dir()),
              (std::vector<std::string>{".f.txt.Zz0000.tmp", ".f.txt.aB3-Y9.tmp", ".f.txt.aB3xY.tmp",
                                        ".g.txt.aB3xY9.tmp", "f.txt", "f.txt.aB3xY9.tmp"}));
}

} // namespace
} // namespace zorvane::platform
