#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace zorvane::field {

// 1 / (r2 * sqrt(r2)) for every offset a cell can have from an object inside the
// picture: |dx| <= 500 and |dy| <= 511 (the computation pads rows to whole blocks),
// r2 = dx^2 + dy^2. Each entry is formed in long double and rounded once to double;
// the origin holds 0. 4 MB, built once (a few milliseconds), on 2 MB pages where the
// system gives them: the computation jumps to another row for every object.
class InverseCubeTable {
public:
    static constexpr int kMaxDx = 500;
    static constexpr int kMaxDy = 511;

    InverseCubeTable();

    // Row |dx|, indexed by a signed dy in -511..511 (the row is mirrored, so rows of
    // the grid read it forward).
    const double* row(int adx) const
    {
        return m_storage.get() + static_cast<std::ptrdiff_t>(adx) * kStride + kCentre;
    }

private:
    static constexpr int kCentre = 512;
    static constexpr int kStride = 1024; // doubles: rows start on cache lines

    struct Free {
        void operator()(double* p) const { std::free(p); }
    };
    std::unique_ptr<double, Free> m_storage;
};

} // namespace zorvane::field
