#pragma once

#include <functional>
#include <string>
#include <thread>
#include <vector>

// What the program under test asks of the disk, seen through the linker's --wrap of
// fsync, fdatasync, rename and read (a test executable linked with syscallwatch.cmake's
// options): the calls in order, and a slow disk made on demand. Without a test
// asking, every call goes straight through.
namespace zorvane::testing::syscalls {

struct Call {
    enum class Kind { fsync, fdatasync, rename };
    Kind kind = Kind::fsync;
    bool directory = false; // fsync, fdatasync: of a folder
    unsigned long inode = 0; // fsync, fdatasync: of what was synced
    std::string from, to;    // rename
    std::thread::id thread;
};

// Starts recording afresh; calls() returns what was recorded since.
void record();
std::vector<Call> calls();

// While held, every fdatasync waits until released: a disk that takes its time.
void holdSyncs();
void releaseSyncs();
// The number of fdatasync calls waiting in holdSyncs' gate now.
int syncsWaiting();

// Runs `hook` after every read() that returned bytes, with its descriptor (on the
// reading thread); empty: none. A file changed by the hook has changed under a
// reader in the middle of its reading.
void afterRead(std::function<void(int fd)> hook);

} // namespace zorvane::testing::syscalls
