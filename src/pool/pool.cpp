#include "pool/pool.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <system_error>

#if defined(__linux__)
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#ifndef ZORVANE_NO_THREADS
#define ZORVANE_NO_THREADS 0
#endif

namespace zorvane::pool {

namespace {

// How long a worker that finds nothing to do watches for more before it sleeps, and
// a caller for its team's last pieces: a computation shares its work many times in
// a row, and waking a sleeping thread can take longer than a piece.
constexpr std::chrono::microseconds kWatch{100};

thread_local bool t_background = false;

void relax()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

// Calls done() until it says true or kWatch has passed; whether it said true.
template <typename Done>
bool watch(Done done)
{
    const auto until = std::chrono::steady_clock::now() + kWatch;
    for (int spins = 0;; ++spins) {
        if (done())
            return true;
        if ((spins & 63) == 63 && std::chrono::steady_clock::now() >= until)
            return false;
        relax();
    }
}

} // namespace

int processorsAvailable()
{
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0)
            return count;
    }
#endif
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

std::optional<int> parseThreads(std::string_view text)
{
    if (text.empty() || text.size() > 3)
        return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > kMostThreads)
        return std::nullopt;
    return value;
}

int defaultThreads()
{
    if (ZORVANE_NO_THREADS)
        return 1;
    if (const char* given = std::getenv("ZORVANE_THREADS")) {
        if (const std::optional<int> threads = parseThreads(given))
            return *threads;
    }
    return std::min(processorsAvailable(), kMostThreads);
}

Pool::Pool() : m_threads(defaultThreads()) {}

Pool::~Pool()
{
    // The background's task first: it may still share work.
    {
        const std::lock_guard lock(m_postMutex);
        m_postStopping = true;
        m_tasks.clear();
    }
    m_posted.notify_all();
    if (m_background.joinable())
        m_background.join();
    stop();
}

void Pool::setThreads(int threads)
{
    stop();
    m_threads.store(ZORVANE_NO_THREADS ? 1 : std::clamp(threads, 1, kMostThreads), std::memory_order_relaxed);
}

void Pool::prepare()
{
    const std::lock_guard lock(m_mutex);
    if (!m_started)
        start();
}

void Pool::start()
{
    // Under m_mutex.
    m_started = true;
    m_stopping = false;
    if (ZORVANE_NO_THREADS)
        return;
    const int workers = threads() - 1;
    for (int k = 0; k < workers; ++k) {
        try {
            m_workers.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            break; // no more threads to be had: teams are smaller
        }
    }
}

void Pool::stop()
{
    std::vector<std::thread> workers;
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_started = false;
        workers.swap(m_workers);
    }
    m_wake.notify_all();
    for (std::thread& worker : workers)
        worker.join();
}

Pool::Job* Pool::pick()
{
    Job* chosen = nullptr;
    for (Job* job : m_jobs) {
        if (!job->background) {
            chosen = job;
            break;
        }
        if (!chosen)
            chosen = job;
    }
    if (!chosen)
        return nullptr;
    chosen->active.fetch_add(1, std::memory_order_relaxed);
    if (--chosen->wanted == 0) {
        std::erase(m_jobs, chosen);
        m_open.fetch_sub(1, std::memory_order_relaxed);
    }
    return chosen;
}

void Pool::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_stopping)
            return;
        if (Job* job = pick()) {
            lock.unlock();
            const bool was = t_background;
            t_background = job->background;
            std::exception_ptr failure;
            try {
                job->body();
            } catch (...) {
                failure = std::current_exception();
            }
            t_background = was;
            lock.lock();
            if (failure && !job->failure)
                job->failure = failure;
            // Under the lock: the caller, once it has seen none active, takes the lock
            // before it lets the job go.
            if (job->active.fetch_sub(1, std::memory_order_release) == 1)
                job->finished.notify_all();
            continue;
        }
        lock.unlock();
        watch([this] { return m_open.load(std::memory_order_relaxed) > 0; });
        lock.lock();
        if (m_open.load(std::memory_order_relaxed) == 0 && !m_stopping) {
            ++m_sleeping;
            m_wake.wait(lock, [this] { return m_stopping || m_open.load(std::memory_order_relaxed) > 0; });
            --m_sleeping;
        }
    }
}

void Pool::team(int helpers, BodyRef body)
{
    if (helpers <= 0 || threads() <= 1) {
        body();
        return;
    }
    Job job(body, t_background);
    int wake = 0;
    bool wakeAll = false;
    {
        const std::lock_guard lock(m_mutex);
        if (!m_started)
            start();
        job.wanted = std::min(helpers, static_cast<int>(m_workers.size()));
        if (job.wanted > 0) {
            m_jobs.push_back(&job);
            m_open.fetch_add(1, std::memory_order_relaxed);
            wake = std::min(job.wanted, m_sleeping);
            wakeAll = wake == m_sleeping;
        }
    }
    if (wake > 0 && wakeAll)
        m_wake.notify_all();
    else
        for (int k = 0; k < wake; ++k)
            m_wake.notify_one();
    std::exception_ptr failure;
    try {
        body();
    } catch (...) {
        failure = std::current_exception();
    }
    // Every piece is taken: no worker may join from now on.
    {
        const std::lock_guard lock(m_mutex);
        if (job.wanted > 0) {
            std::erase(m_jobs, &job);
            m_open.fetch_sub(1, std::memory_order_relaxed);
            job.wanted = 0;
        }
    }
    watch([&] { return job.active.load(std::memory_order_acquire) == 0; });
    {
        std::unique_lock lock(m_mutex);
        job.finished.wait(lock, [&] { return job.active.load(std::memory_order_acquire) == 0; });
        if (!failure)
            failure = job.failure;
    }
    if (failure)
        std::rethrow_exception(failure);
}

void Pool::post(std::function<void()> task)
{
    if (ZORVANE_NO_THREADS) {
        const Background background;
        task();
        return;
    }
    {
        const std::lock_guard lock(m_postMutex);
        m_tasks.push_back(std::move(task));
        if (!m_background.joinable())
            m_background = std::thread([this] { serveBackground(); });
    }
    m_posted.notify_one();
}

void Pool::serveBackground()
{
#if defined(__linux__)
    // Below the program's other threads: where they want a processor, the frame the
    // user watches comes first. Lowering one's own priority needs no privilege;
    // should it fail, tasks run as they would have.
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kBackgroundNice);
#endif
    t_background = true;
    std::unique_lock lock(m_postMutex);
    for (;;) {
        m_posted.wait(lock, [this] { return m_postStopping || !m_tasks.empty(); });
        if (m_postStopping)
            return;
        std::function<void()> task = std::move(m_tasks.front());
        m_tasks.erase(m_tasks.begin());
        lock.unlock();
        task();
        task = nullptr;
        lock.lock();
    }
}

Pool& shared()
{
    static Pool pool;
    return pool;
}

Background::Background() : m_was(t_background)
{
    t_background = true;
}

Background::~Background()
{
    t_background = m_was;
}

} // namespace zorvane::pool
