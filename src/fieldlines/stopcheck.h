#pragma once

namespace zorvane::fieldlines {

// Asked between the steps of a long computation whether its caller still wants the
// result. It refers to any source with stop_requested() (a std::stop_token in the
// windows) rather than holding one, because the WebAssembly build's C++ library has
// no <stop_token>; the source must outlive the call it is passed to. A default one
// never asks to stop.
class StopCheck {
public:
    StopCheck() = default;
    template <typename Source>
    explicit StopCheck(const Source& source)
        : m_source(&source), m_ask([](const void* s) { return static_cast<const Source*>(s)->stop_requested(); })
    {
    }
    bool stopRequested() const { return m_ask != nullptr && m_ask(m_source); }

private:
    const void* m_source = nullptr;
    bool (*m_ask)(const void*) = nullptr;
};

} // namespace zorvane::fieldlines
