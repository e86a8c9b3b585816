#include "field/inversecubetable.h"

#include <cmath>
#include <cstddef>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace zorvane::field {

InverseCubeTable::InverseCubeTable()
{
    constexpr std::size_t kPage = std::size_t{2} << 20;
    constexpr std::size_t kBytes =
        (static_cast<std::size_t>(kMaxDx + 1) * kStride * sizeof(double) + kPage - 1) / kPage * kPage;
    m_storage.reset(static_cast<double*>(std::aligned_alloc(kPage, kBytes)));
    if (!m_storage)
        throw std::bad_alloc();
#if defined(__linux__)
    // Only advice: without 2 MB pages the table works the same, only with more TLB misses.
    madvise(m_storage.get(), kBytes, MADV_HUGEPAGE);
#endif

    for (int adx = 0; adx <= kMaxDx; ++adx) {
        double* r = m_storage.get() + static_cast<std::ptrdiff_t>(adx) * kStride + kCentre;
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
