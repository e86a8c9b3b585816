#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

// The program's one pool of worker threads, and the working memory its computations
// hand on from one to the next.
//
// Work is shared as a team: the calling thread and as many idle workers as asked
// each run the same body, and each body takes pieces of the work from a counter
// the caller set up, until none is left (forEach below is the usual form). So a
// busy or slower processor simply takes fewer pieces, and as long as each piece
// writes only its own part of the result, the result does not depend on how many
// threads there are or which one took what. A body may itself share work: the
// thread waits for the team it started, never for another.
//
// Work started from a thread marked as the background's (Background below), or
// within such work, is background work: an idle worker takes a piece of the
// foreground's first, so what the user waits for is not held up by what may come
// later. Tasks posted with post() run one at a time on the pool's own background
// thread, at a lower priority than the program's other threads (where the system
// has one), and share their work with the workers as any other caller.
//
// The pool starts its threads at first use, as many as threads() says less the
// caller; a build without threads (the WebAssembly page served as plain files) has
// none, and all work runs on its caller.
namespace zorvane::pool {

inline constexpr int kMostThreads = 256;
// The niceness of the pool's background thread.
inline constexpr int kBackgroundNice = 5;

// The processors this process may run on (its affinity mask), at least 1.
int processorsAvailable();
// A thread count as ZORVANE_THREADS or an option gives it: a whole number in
// 1..kMostThreads, in decimal digits only; nothing otherwise.
std::optional<int> parseThreads(std::string_view text);
// What the pool takes when nothing else is set: ZORVANE_THREADS when it holds a
// thread count, else processorsAvailable(); 1 in a build without threads.
int defaultThreads();

// A reference to a callable that outlives the call it is passed to.
class BodyRef {
public:
    template <typename F>
        requires(!std::is_same_v<std::remove_cv_t<F>, BodyRef>)
    BodyRef(F& f)
        : m_object(const_cast<void*>(static_cast<const void*>(&f))),
          m_call([](void* o) { (*static_cast<F*>(o))(); })
    {
    }
    void operator()() const { m_call(m_object); }

private:
    void* m_object;
    void (*m_call)(void*);
};

class Pool {
public:
    Pool();
    ~Pool();
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    // The threads a team may have, the caller included.
    int threads() const { return m_threads.load(std::memory_order_relaxed); }
    // From now on teams of at most `threads` (held to 1..kMostThreads; 1 in a build
    // without threads). Not while work is shared: the workers are stopped and as many
    // started as the new count asks.
    void setThreads(int threads);
    // Starts the workers now rather than at the first team.
    void prepare();

    // Runs body() on this thread and at once on up to `helpers` idle workers (fewer
    // when fewer are idle or the pool has fewer); returns when every call has
    // returned. Each call must take its work from what the caller shares, so that a
    // call that finds nothing left returns at once. An exception from any call is
    // thrown here, once all have returned.
    void team(int helpers, BodyRef body);

    // Runs `task` on the pool's background thread once the tasks posted before it
    // are done; with no threads, here and now.
    void post(std::function<void()> task);

    // Working memory kept between computations: a T given back earlier, or a new one.
    template <typename T>
    std::unique_ptr<T> take()
    {
        {
            const std::lock_guard lock(m_keptMutex);
            std::vector<KeptPointer>& free = m_kept[std::type_index(typeid(T))];
            if (!free.empty()) {
                auto* t = static_cast<T*>(free.back().release());
                free.pop_back();
                return std::unique_ptr<T>(t);
            }
        }
        return std::make_unique<T>();
    }
    // Keeps `t` for a later take(); at most as many of a kind as there are threads
    // (never fewer than two), the rest go.
    template <typename T>
    void give(std::unique_ptr<T> t)
    {
        if (!t)
            return;
        KeptPointer kept(t.release(), [](void* p) { delete static_cast<T*>(p); });
        const std::lock_guard lock(m_keptMutex);
        std::vector<KeptPointer>& free = m_kept[std::type_index(typeid(T))];
        if (free.size() < static_cast<std::size_t>(std::max(2, threads())))
            free.push_back(std::move(kept));
    }
    // The pool's one T, made at first use (by one thread; the others wait for it) and
    // kept for the pool's life.
    template <typename T>
    T& once()
    {
        const std::lock_guard lock(m_onceMutex);
        std::shared_ptr<void>& t = m_once[std::type_index(typeid(T))];
        if (!t)
            t = std::make_shared<T>();
        return *static_cast<T*>(t.get());
    }

private:
    struct Job {
        Job(BodyRef b, bool inBackground) : body(b), background(inBackground) {}
        BodyRef body;
        bool background = false;
        int wanted = 0;              // workers that may still join; under m_mutex
        std::atomic<int> active{0}; // workers in body
        std::condition_variable finished;
        std::exception_ptr failure; // the first; under m_mutex
    };
    void start();
    void stop();
    void work();
    Job* pick(); // under m_mutex
    void serveBackground();

    std::atomic<int> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<Job*> m_jobs; // open to helpers, oldest first
    std::atomic<int> m_open{0}; // jobs with wanted > 0
    int m_sleeping = 0;
    bool m_stopping = false;
    bool m_started = false;
    std::vector<std::thread> m_workers;

    // The background thread and its tasks.
    std::mutex m_postMutex;
    std::condition_variable m_posted;
    std::vector<std::function<void()>> m_tasks;
    bool m_postStopping = false;
    std::thread m_background;

    std::mutex m_keptMutex;
    using KeptPointer = std::unique_ptr<void, void (*)(void*)>;
    std::unordered_map<std::type_index, std::vector<KeptPointer>> m_kept;
    std::recursive_mutex m_onceMutex;
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_once;
};

// The program's pool.
Pool& shared();

// While one lives, work this thread shares is background work (see above).
class Background {
public:
    Background();
    ~Background();
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

private:
    bool m_was;
};

// A T taken from the pool's working memory for a scope and given back at its end.
template <typename T>
class Borrowed {
public:
    Borrowed() : m_t(shared().take<T>()) {}
    ~Borrowed() { shared().give(std::move(m_t)); }
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;
    T& operator*() const { return *m_t; }
    T* operator->() const { return m_t.get(); }

private:
    std::unique_ptr<T> m_t;
};

// work(k) for k = 0 .. count - 1, each k taken by the next free thread of a team of
// this thread and the pool's workers, at most `most` threads in all (1: this one
// alone).
template <typename Work>
void forEach(int count, Work&& work, int most = kMostThreads)
{
    if (count <= 0)
        return;
    Pool& p = shared();
    const int helpers = std::min({count, p.threads(), most}) - 1;
    if (helpers <= 0) {
        for (int k = 0; k < count; ++k)
            work(k);
        return;
    }
    std::atomic<int> next{0};
    auto body = [&] {
        for (int k = next.fetch_add(1, std::memory_order_relaxed); k < count;
             k = next.fetch_add(1, std::memory_order_relaxed))
            work(k);
    };
    p.team(helpers, body);
}

// The same with a Local per thread that takes part, made before its first piece:
// work(k, local).
template <typename Local, typename Work>
void forEachWith(int count, Work&& work, int most = kMostThreads)
{
    if (count <= 0)
        return;
    Pool& p = shared();
    const int helpers = std::min({count, p.threads(), most}) - 1;
    std::atomic<int> next{0};
    auto body = [&] {
        int k = next.fetch_add(1, std::memory_order_relaxed);
        if (k >= count)
            return;
        Local local{};
        for (; k < count; k = next.fetch_add(1, std::memory_order_relaxed))
            work(k, local);
    };
    if (helpers <= 0)
        body();
    else
        p.team(helpers, body);
}

// Both, side by side when a worker is free.
template <typename First, typename Second>
void both(First&& first, Second&& second)
{
    forEach(2, [&](int k) {
        if (k == 0)
            first();
        else
            second();
    });
}

// mine() on this thread and, beside it, other() on a free worker, or here after
// mine() when none took it first.
template <typename Mine, typename Other>
void beside(Mine&& mine, Other&& other)
{
    Pool& p = shared();
    if (p.threads() <= 1) {
        mine();
        other();
        return;
    }
    std::atomic<bool> taken{false};
    const std::thread::id caller = std::this_thread::get_id();
    auto body = [&] {
        if (std::this_thread::get_id() == caller)
            mine();
        if (!taken.exchange(true))
            other();
    };
    p.team(1, body);
}

} // namespace zorvane::pool
