#include "field/inversecubetable.h"

#include <cmath>
#include <cstddef>

namespace zorvane::field {

InverseCubeTable::InverseCubeTable()
{
    constexpr std::size_t kLine = 64 / sizeof(double);
    constexpr std::size_t size = static_cast<std::size_t>(kMaxDx + 1) * kStride + kLine;
    m_storage = std::make_unique_for_overwrite<double[]>(size);
    const auto address = reinterpret_cast<std::uintptr_t>(m_storage.get());
    m_data = m_storage.get() + (kLine - (address / sizeof(double)) % kLine) % kLine;

    for (int adx = 0; adx <= kMaxDx; ++adx) {
        double* r = m_data + static_cast<std::ptrdiff_t>(adx) * kStride + kCentre;
        for (int ady = 0; ady <= kMaxDy; ++ady) {
            const long double r2 = static_cast<long double>(adx * adx + ady * ady);
            const double inverse = r2 == 0 ? 0.0 : static_cast<double>(1.0L / (std::sqrt(r2) * r2));
            r[ady] = inverse;
            r[-ady] = inverse;
        }
        r[-kCentre] = 0; // never read; keeps the whole row defined
    }
}

} // namespace zorvane::field
