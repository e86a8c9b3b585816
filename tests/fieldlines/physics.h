#pragma once

#include "objects/loader.h"
#include "objects/objecttable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

// The physics the overlays are checked against, written here from the definitions
// and summed object by object in long double, independent of the library.
namespace zorvane::testing {

// Summed in long double, rounded once at the end.
struct Vec {
    double x = 0;
    double y = 0;
};

inline double potentialAt(const objects::ObjectTable& table, double px, double py)
{
    long double sum = 0;
    for (const objects::Tobiekt& o : table.inUse()) {
        const long double dx = o.x - static_cast<long double>(px);
        const long double dy = o.y - static_cast<long double>(py);
        sum += o.c / std::sqrt(dx * dx + dy * dy);
    }
    return static_cast<double>(sum);
}

inline Vec fieldAt(const objects::ObjectTable& table, double px, double py)
{
    long double fx = 0;
    long double fy = 0;
    for (const objects::Tobiekt& o : table.inUse()) {
        const long double dx = o.x - static_cast<long double>(px);
        const long double dy = o.y - static_cast<long double>(py);
        const long double r2 = dx * dx + dy * dy;
        const long double q = o.c / (std::sqrt(r2) * r2);
        fx += dx * q;
        fy += dy * q;
    }
    return {static_cast<double>(fx), static_cast<double>(fy)};
}

// Sum of |c| / r: the scale of the rounding in a potential.
inline double magnitudeScale(const objects::ObjectTable& table, double px, double py)
{
    long double sum = 0;
    for (const objects::Tobiekt& o : table.inUse())
        sum += std::fabs(o.c) / std::hypot(o.x - static_cast<long double>(px), o.y - static_cast<long double>(py));
    return static_cast<double>(sum);
}

// Distance from (px, py) to the nearest object (any strength).
inline double nearestObject(const objects::ObjectTable& table, double px, double py)
{
    double best = INFINITY;
    for (const objects::Tobiekt& o : table.inUse())
        best = std::min(best, std::hypot(o.x - px, o.y - py));
    return best;
}

inline void addObject(objects::ObjectTable& table, std::int32_t x, std::int32_t y, float c)
{
    auto& o = table.obiekty[static_cast<std::size_t>(table.liczba_ob++)];
    o.x = x;
    o.y = y;
    o.c = c;
}

inline std::unique_ptr<objects::ObjectTable> loadExample(const std::string& name)
{
    auto table = std::make_unique<objects::ObjectTable>();
    const std::string path = std::string(ZORVANE_EXAMPLES_DIR) + "/" + name;
    EXPECT_TRUE(objects::readObjectsFile(path, *table).ok()) << path;
    return table;
}

} // namespace zorvane::testing
