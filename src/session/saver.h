#pragma once

#include "objects/writer.h"
#include "platform/filestamp.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace zorvane::session {

// The objects file written and synced off the windows' thread, so that a slow disk
// does not stop them: saves run one after another in the order asked, a second
// queued behind the first. The saver keeps what the document's file held when it
// was loaded or last saved (its stamp), and a checked save replaces the file only
// while it still holds that (objects::saveObjectsText); a save queued behind
// another is checked against what the one before wrote.
class Saver {
public:
    struct Done {
        std::uint64_t id = 0;
        std::string fileName;
        std::uint64_t revision = 0; // the history's, as the save was asked
        objects::SaveResult result;
    };

    // `done` runs on the saver's thread after each save; the front end then takes
    // what is done on its own thread.
    explicit Saver(std::function<void()> done = {});
    // Waits for the saves asked for: none is lost by quitting.
    ~Saver();
    Saver(const Saver&) = delete;
    Saver& operator=(const Saver&) = delete;

    // The file the objects now belong to, with what it held; none: nothing to check.
    void belongTo(const std::string& fileName, const std::optional<platform::FileStamp>& stamp);
    // Queues `text` for `fileName`; `checked` as above. The id comes back with the
    // result.
    std::uint64_t save(std::string fileName, std::string text, bool checked, std::uint64_t revision);
    // The saves finished since the last take, oldest first.
    std::deque<Done> take();
    // A save runs or waits.
    bool busy() const;
    // Until no save runs or waits; waitIdleFor: at most `time`, true when idle.
    void waitIdle() const;
    bool waitIdleFor(std::chrono::milliseconds time) const;

private:
    struct Job {
        std::uint64_t id;
        std::string fileName;
        std::string text;
        bool checked;
        std::uint64_t revision;
    };
    void loop();

    std::function<void()> m_done;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::deque<Job> m_jobs;
    std::deque<Done> m_finished;
    bool m_running = false;
    bool m_quit = false;
    std::uint64_t m_lastId = 0;
    std::string m_fileName;
    std::optional<platform::FileStamp> m_stamp;
    std::thread m_thread; // last: it starts once the members above stand
};

} // namespace zorvane::session
