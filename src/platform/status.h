#pragma once

#include <string>
#include <utility>

namespace zorvane::platform {

// Outcome of an operation that can fail with a message for the error box.
// The message is the platform's text without the error box's final ".";
// errorBoxText() adds it.
class [[nodiscard]] Status {
public:
    static Status success() { return Status{}; }
    static Status failure(std::string message) { return Status{std::move(message)}; }

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const std::string& message() const { return m_message; }

private:
    Status() = default;
    explicit Status(std::string message) : m_failed(true), m_message(std::move(message)) {}

    bool m_failed = false;
    std::string m_message;
};

} // namespace zorvane::platform
