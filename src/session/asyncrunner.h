#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

namespace zorvane::session {

// Runs tasks one at a time on a thread of its own, so that work the windows should
// not wait for goes on while they answer the user. Only the newest waiting task is
// worth doing: one posted while another waits to start replaces it. A task is handed
// a stop token and is expected to look at it now and then and return early once a
// stop is requested; what it made then is of no use.
class AsyncRunner {
public:
    using Task = std::function<void(std::stop_token)>;
    // The tasks' thread runs at this niceness by default (where the system has one).
    static constexpr int kNice = 5;

    explicit AsyncRunner(int niceness = kNice);
    // Asks the running task to stop and waits for it; a waiting one never starts.
    ~AsyncRunner();
    AsyncRunner(const AsyncRunner&) = delete;
    AsyncRunner& operator=(const AsyncRunner&) = delete;

    // Queues `task` in place of any waiting one; with `stopRunning` the running task
    // (if any) is asked to stop as well.
    void post(Task task, bool stopRunning);
    // Drops the waiting task and asks the running one to stop.
    void stopAll();
    // Drops the waiting task.
    void dropWaiting();
    // Whether a task runs or waits.
    bool busy() const;
    // Until no task runs or waits (for tests, benchmarks and the end of the program).
    void waitIdle() const;

private:
    void loop(std::stop_token quit, int niceness);

    mutable std::mutex m_mutex;
    mutable std::condition_variable_any m_changed;
    std::optional<Task> m_waiting;
    bool m_running = false;
    std::stop_source m_current{std::nostopstate};
    std::jthread m_thread; // last: it starts once the members above stand
};

} // namespace zorvane::session
