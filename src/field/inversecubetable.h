#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace zorvane::field {

// 1 / (r2 * sqrt(r2)) for every offset a cell can have from an object inside the
// picture: |dx| <= 500 and |dy| <= 511 (the computation pads rows to whole blocks),
// r2 = dx^2 + dy^2. Each entry is formed in long double and rounded once to double
// (in WebAssembly, where long double is quad precision in software and the table took
// a tenth of a second, with inverseCubeOfSquare's double-double steps instead: the
// same doubles); the origin holds 0. 4 MB, built once (a few milliseconds), on 2 MB pages where the
// system gives them: the computation jumps to another row for every object.
// 1 / (r2 * sqrt(r2)) for 0 < r2 < 2^26, rounded once to double, from double
// arithmetic alone: the square root and the quotient carried in two doubles (about
// 2^-100 relative), so the one rounding at the end is the exact value's except where
// that lies within 2^-100 of halfway between two doubles; no entry of the table does.
double inverseCubeOfSquare(std::int64_t r2);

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
