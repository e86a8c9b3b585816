#include "field/inversecubetable.h"

#include <cmath>
#include <cstddef>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace zorvane::field {

namespace {
// Sums and products of doubles with their rounding errors, exact without a fused
// multiply-add (WebAssembly has none): Knuth's and Dekker's steps.
struct Pair {
    double hi;
    double lo;
};

Pair fastTwoSum(double a, double b) // |a| >= |b|
{
    const double s = a + b;
    return {s, b - (s - a)};
}

Pair split(double a)
{
    const double t = 134217729.0 * a; // 2^27 + 1
    const double hi = t - (t - a);
    return {hi, a - hi};
}

Pair twoProduct(double a, double b)
{
    const double p = a * b;
    const Pair x = split(a);
    const Pair y = split(b);
    return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}
} // namespace

double inverseCubeOfSquare(std::int64_t r2)
{
    const double n = static_cast<double>(r2); // exact below 2^53
    // sqrt(n) as s + sl: n - s^2 is exact (Sterbenz) with the product's error.
    const double s = std::sqrt(n);
    const Pair ss = twoProduct(s, s);
    const double sl = ((n - ss.hi) - ss.lo) / (2 * s);
    // c = (s + sl) * n.
    Pair c = twoProduct(s, n);
    c = fastTwoSum(c.hi, c.lo + sl * n);
    // 1 / c as q + ql: 1 - q * c.hi is exact with the product's error.
    const double q = 1 / c.hi;
    const Pair qc = twoProduct(q, c.hi);
    const double remainder = ((1 - qc.hi) - qc.lo) - q * c.lo;
    return q + q * remainder;
}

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
            const int square = adx * adx + ady * ady;
#if defined(__EMSCRIPTEN__)
            const double inverse = square == 0 ? 0.0 : inverseCubeOfSquare(square);
#else
            const long double r2 = static_cast<long double>(square);
            const double inverse = r2 == 0 ? 0.0 : static_cast<double>(1.0L / (std::sqrt(r2) * r2));
#endif
            r[ady] = inverse;
            r[-ady] = inverse;
        }
        r[-kCentre] = 0; // never read; keeps the whole row defined
    }
}

} // namespace zorvane::field
