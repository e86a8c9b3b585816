#include "session/asyncrunner.h"

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace zorvane::session {

AsyncRunner::AsyncRunner(int niceness)
    : m_thread([this, niceness](std::stop_token quit) { loop(quit, niceness); })
{
}

AsyncRunner::~AsyncRunner()
{
    stopAll();
    m_thread.request_stop();
    m_thread.join();
}

void AsyncRunner::post(Task task, bool stopRunning)
{
    {
        const std::lock_guard lock(m_mutex);
        m_waiting = std::move(task);
        if (stopRunning && m_running)
            m_current.request_stop();
    }
    m_changed.notify_all();
}

void AsyncRunner::stopAll()
{
    {
        const std::lock_guard lock(m_mutex);
        m_waiting.reset();
        if (m_running)
            m_current.request_stop();
    }
    m_changed.notify_all();
}

void AsyncRunner::dropWaiting()
{
    {
        const std::lock_guard lock(m_mutex);
        m_waiting.reset();
    }
    m_changed.notify_all();
}

bool AsyncRunner::busy() const
{
    const std::lock_guard lock(m_mutex);
    return m_running || m_waiting.has_value();
}

void AsyncRunner::waitIdle() const
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_running && !m_waiting; });
}

void AsyncRunner::loop(std::stop_token quit, [[maybe_unused]] int niceness)
{
#if defined(__linux__)
    // Below the windows' own thread (and the helpers this thread starts, which take
    // its priority): where both want a core, the frame the user watches comes first.
    // Lowering one's own priority needs no privilege; should it fail, tasks run as
    // they would have.
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), niceness);
#endif
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (!m_changed.wait(lock, quit, [this] { return m_waiting.has_value(); }) || quit.stop_requested())
            return; // the runner ends
        Task task = std::move(*m_waiting);
        m_waiting.reset();
        m_current = std::stop_source();
        const std::stop_token token = m_current.get_token();
        m_running = true;
        lock.unlock();
        task(token);
        // Whatever the task held goes before the runner says it is idle.
        task = nullptr;
        lock.lock();
        m_running = false;
        m_changed.notify_all();
    }
}

} // namespace zorvane::session
