#include "session/saver.h"

namespace zorvane::session {

Saver::Saver(std::function<void()> done) : m_done(std::move(done)), m_thread([this] { loop(); }) {}

Saver::~Saver()
{
    waitIdle();
    {
        const std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void Saver::belongTo(const std::string& fileName, const std::optional<platform::FileStamp>& stamp)
{
    const std::lock_guard lock(m_mutex);
    m_fileName = fileName;
    m_stamp = stamp;
}

std::uint64_t Saver::save(std::string fileName, std::string text, bool checked, std::uint64_t revision)
{
    std::uint64_t id = 0;
    {
        const std::lock_guard lock(m_mutex);
        id = ++m_lastId;
        m_jobs.push_back({id, std::move(fileName), std::move(text), checked, revision});
    }
    m_changed.notify_all();
    return id;
}

std::deque<Saver::Done> Saver::take()
{
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_finished, {});
}

bool Saver::busy() const
{
    const std::lock_guard lock(m_mutex);
    return m_running || !m_jobs.empty();
}

void Saver::waitIdle() const
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_running && m_jobs.empty(); });
}

bool Saver::waitIdleFor(std::chrono::milliseconds time) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, time, [this] { return !m_running && m_jobs.empty(); });
}

void Saver::loop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_quit || !m_jobs.empty(); });
        if (m_jobs.empty())
            return;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_running = true;
        // Checked against what the file held at the load or the save before this one,
        // which may have been queued after this one was asked.
        const std::optional<platform::FileStamp> known =
            job.checked && job.fileName == m_fileName ? m_stamp : std::nullopt;
        lock.unlock();
        Done done{.id = job.id, .fileName = job.fileName, .revision = job.revision,
                  .result = objects::saveObjectsText(job.fileName, job.text, known)};
        lock.lock();
        if (done.result.saved()) {
            m_fileName = job.fileName;
            m_stamp = done.result.stamp;
        }
        m_finished.push_back(std::move(done));
        m_running = false;
        lock.unlock();
        if (m_done)
            m_done();
        m_changed.notify_all();
        lock.lock();
    }
}

} // namespace zorvane::session
