#pragma once

#include "objects/objecttable.h"

#include <cmath>
#include <cstdint>

namespace zorvane::field {

// One object's step at one cell, as the definition states it: dx, dy and r2 exact in
// 64 bits (|dx|, |dy| <= 2^31 + 500, so dx^2 + dy^2 < 2^64), the products and the
// quotient in Real, each new sum rounded once to float32. At the object's own point
// the components are left alone and z takes |stala * c|.
template <typename Real>
inline void addContribution(float& x, float& y, float& z, const objects::Tobiekt& o, float stala, std::int64_t i,
                            std::int64_t j)
{
    const std::int64_t dx = std::int64_t{o.x} - i;
    const std::int64_t dy = std::int64_t{o.y} - j;
    const std::uint64_t r2Exact = static_cast<std::uint64_t>(dx * dx) + static_cast<std::uint64_t>(dy * dy);
    if (r2Exact != 0) {
        const Real r2 = static_cast<Real>(r2Exact);
        const Real r3 = std::sqrt(r2) * r2;
        x = static_cast<float>(static_cast<Real>(x) + static_cast<Real>(dx) * stala * o.c / r3);
        y = static_cast<float>(static_cast<Real>(y) + static_cast<Real>(dy) * stala * o.c / r3);
    } else {
        z = std::fabs(stala * o.c);
    }
}

} // namespace zorvane::field
