#include "syscallwatch.h"

#include <condition_variable>
#include <mutex>

#include <sys/types.h>

#include <sys/stat.h>

extern "C" int __real_fsync(int fd);
extern "C" int __real_fdatasync(int fd);
extern "C" int __real_rename(const char* from, const char* to);
extern "C" ssize_t __real_read(int fd, void* buffer, size_t size);

namespace zorvane::testing::syscalls {
namespace {

struct State {
    std::mutex mutex;
    std::condition_variable released;
    bool recording = false;
    bool held = false;
    int waiting = 0;
    std::vector<Call> calls;
    std::function<void(int)> afterRead;
};

State& state()
{
    static State s;
    return s;
}

void note(Call call)
{
    State& s = state();
    const std::lock_guard lock(s.mutex);
    if (s.recording)
        s.calls.push_back(std::move(call));
}

Call syncCall(Call::Kind kind, int fd)
{
    Call call;
    call.kind = kind;
    call.thread = std::this_thread::get_id();
    struct stat info {};
    if (::fstat(fd, &info) == 0) {
        call.directory = S_ISDIR(info.st_mode);
        call.inode = info.st_ino;
    }
    return call;
}

} // namespace

void record()
{
    State& s = state();
    const std::lock_guard lock(s.mutex);
    s.recording = true;
    s.calls.clear();
}

std::vector<Call> calls()
{
    State& s = state();
    const std::lock_guard lock(s.mutex);
    return s.calls;
}

void holdSyncs()
{
    State& s = state();
    const std::lock_guard lock(s.mutex);
    s.held = true;
}

void releaseSyncs()
{
    State& s = state();
    {
        const std::lock_guard lock(s.mutex);
        s.held = false;
    }
    s.released.notify_all();
}

int syncsWaiting()
{
    State& s = state();
    const std::lock_guard lock(s.mutex);
    return s.waiting;
}

void afterRead(std::function<void(int fd)> hook)
{
    State& s = state();
    const std::lock_guard lock(s.mutex);
    s.afterRead = std::move(hook);
}

} // namespace zorvane::testing::syscalls

using zorvane::testing::syscalls::Call;

extern "C" int __wrap_fsync(int fd)
{
    zorvane::testing::syscalls::note(zorvane::testing::syscalls::syncCall(Call::Kind::fsync, fd));
    return __real_fsync(fd);
}

extern "C" int __wrap_fdatasync(int fd)
{
    using namespace zorvane::testing::syscalls;
    note(syncCall(Call::Kind::fdatasync, fd));
    State& s = state();
    {
        std::unique_lock lock(s.mutex);
        ++s.waiting;
        s.released.wait(lock, [&s] { return !s.held; });
        --s.waiting;
    }
    return __real_fdatasync(fd);
}

extern "C" int __wrap_rename(const char* from, const char* to)
{
    Call call;
    call.kind = Call::Kind::rename;
    call.from = from;
    call.to = to;
    call.thread = std::this_thread::get_id();
    zorvane::testing::syscalls::note(std::move(call));
    return __real_rename(from, to);
}

extern "C" ssize_t __wrap_read(int fd, void* buffer, size_t size)
{
    using namespace zorvane::testing::syscalls;
    const ssize_t n = __real_read(fd, buffer, size);
    if (n > 0) {
        std::function<void(int)> hook;
        {
            State& s = state();
            const std::lock_guard lock(s.mutex);
            hook = s.afterRead;
        }
        if (hook)
            hook(fd);
    }
    return n;
}
