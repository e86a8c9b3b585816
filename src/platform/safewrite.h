#pragma once

#include "platform/status.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zorvane::platform {

// Takes an output's bytes in pieces, buffered. The first failure is kept: later
// writes do nothing and return false, so a producer may simply write everything and
// let writeFileSafely report what went wrong.
class OutputSink {
public:
    OutputSink(const OutputSink&) = delete;
    OutputSink& operator=(const OutputSink&) = delete;

    bool write(std::string_view bytes);
    bool write(const void* data, std::size_t size);
    bool failed() const { return m_errno != 0; }

private:
    friend class SafeWriter;
    explicit OutputSink(int fd) : m_fd(fd) {}
    bool flush();

    int m_fd;
    int m_errno = 0;
    std::vector<char> m_buffer;
};

// Writes one output file so that it never lies: either the whole of it is there, or
// the returned Status fails with the reason as the I/O error texts give it
// (writeErrorText: "File access denied", "Disk full", "Read-only file system", ...).
//
//  - The bytes go to a new temporary file beside the target (".NAME.XXXXXX.tmp" in
//    its folder), every write checked; it is flushed to disk, closed, and only then
//    renamed over the target, so a reader sees the old file or the new one, never a
//    part, and of two writers of one name the last rename wins whole. The folder is
//    then synced, so that the new name survives a power cut.
//  - An existing target keeps its permission bits (and its owner and group where
//    this process may set them); a new one gets 0666 less the umask.
//  - A symbolic link is followed to the file it finally names (which may not exist
//    yet), and that file is replaced; the link stays.
//  - A special file (a device, a pipe, a socket, or a /proc descriptor link such as
//    /dev/stdout) is opened and written directly.
//  - A folder is refused ("File access denied") and left alone, and so is an existing
//    file this process may not write, although replacing it would get round that.
//  - When no temporary file can be made beside the target (a folder this process
//    may not write), the write fails with that reason and the target is untouched;
//    with InPlace::whenNoTemporary, a target that exists and may be written is then
//    written in place instead, still checked to the end (a picture is better written
//    so than not at all; a document the user edits is not). The new size is
//    reserved on the disk before the first byte of the old file changes, and when
//    it cannot be (a full disk: "Disk full"), the old file is left whole. Only the
//    bytes given whole can be written so; a producer's never are.
// On failure the temporary file is removed and the target is as it was (except
// after a failed direct write to a special file, and an in-place write that fails
// after its reservation, e.g. on a failing device).
enum class InPlace { never, whenNoTemporary };

[[nodiscard]] Status writeFileSafely(const std::string& path, std::string_view bytes, InPlace inPlace = InPlace::never);

// The same, with the bytes made by `produce` while the file is open (for outputs too
// large to hold twice). A failed Status from `produce` abandons the file like a
// failed write and is returned as it is.
[[nodiscard]] Status writeFileSafely(const std::string& path, const std::function<Status(OutputSink&)>& produce,
                                     InPlace inPlace = InPlace::never);

// The temporary files of writes under way, removed at once: for a signal that ends
// the process (safe to call in a signal handler: it only unlinks names kept ready).
void removeTemporaryFiles() noexcept;
// Makes SIGTERM and SIGINT remove them, then end the process as the signal does.
void removeTemporaryFilesOnSignals();

// Temporary files of this program's pattern (".NAME.XXXXXX.tmp") beside `path`, for
// NAME its name, left by a write that was cut off: those not written to for
// `olderThan` seconds are removed (a younger one may be another process's write
// under way). Returns how many.
int removeStaleTemporaries(const std::string& path, long olderThan);

} // namespace zorvane::platform
