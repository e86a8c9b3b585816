#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace zorvane::fieldlines::detail {

// Working memory handed from one computation to the next, on whichever thread it
// runs: megabytes fresh per computation cost more in page faults than the work
// they hold. A computation takes one, or a new one when none is free, and gives it
// back when done; at most kMostKept wait for the next.
template <typename T>
class Kept {
public:
    static std::unique_ptr<T> take()
    {
        {
            const std::lock_guard lock(mutex());
            if (!free().empty()) {
                std::unique_ptr<T> t = std::move(free().back());
                free().pop_back();
                return t;
            }
        }
        return std::make_unique<T>();
    }

    static void give(std::unique_ptr<T> t)
    {
        const std::lock_guard lock(mutex());
        if (t && free().size() < kMostKept)
            free().push_back(std::move(t));
    }

private:
    static constexpr std::size_t kMostKept = 2;
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::vector<std::unique_ptr<T>>& free()
    {
        static std::vector<std::unique_ptr<T>> f;
        return f;
    }
};

// One taken for a scope and given back at its end.
template <typename T>
class Borrowed {
public:
    Borrowed() : m_t(Kept<T>::take()) {}
    ~Borrowed() { Kept<T>::give(std::move(m_t)); }
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;
    T& operator*() const { return *m_t; }
    T* operator->() const { return m_t.get(); }

private:
    std::unique_ptr<T> m_t;
};

} // namespace zorvane::fieldlines::detail
