#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The cases of marching squares, shared by the equipotentials of whole levels
// (equipotentials.cpp) and the one through a chosen point (placedcurves.cpp).
// Internal to the library.
namespace zorvane::fieldlines::detail {

// A square's edges in the order its corners are walked, v0 (i, j), v1 (i + 1, j), v2
// (i + 1, j + 1), v3 (i, j + 1) and back: w0 the top (v0-v1), w1 the right (v1-v2),
// w2 the bottom (v3-v2), w3 the left (v0-v3). The top is the bottom of the square
// before it in its column, the left the right of the one in the column before.
enum WalkEdge : std::uint8_t { kTop, kRight, kBottom, kLeft };

// The segments a square adds for a level, from which of its corners are above the
// level (bit w for corner vw; a corner is above when its band is the level's band or
// more). A segment runs from an edge where the walk goes from below to above to one
// where it goes from above to below, so that the square on the other side of an
// edge continues it: its higher potential lies on its left as the picture shows it
// (rows growing downward). With two diagonal corners above and two below, the
// crossings alternate; from a rising one, the walk to the next falling one runs
// above; with the square's centre below the level, each such above stretch is cut
// off on its own, with the centre above, the below stretches are.
struct SquareCase {
    bool saddle = false;
    std::uint8_t count = 0;                                 // segments: 0, 1 or (a saddle) 2
    std::array<std::array<std::uint8_t, 2>, 2> from{}; // [centre above][segment]
    std::array<std::array<std::uint8_t, 2>, 2> to{};
};
constexpr std::array<SquareCase, 16> squareCases()
{
    std::array<SquareCase, 16> cases{};
    for (std::size_t m = 0; m < 16; ++m) {
        std::array<std::uint8_t, 4> edge{};
        std::array<bool, 4> rising{};
        std::size_t n = 0;
        for (std::size_t w = 0; w < 4; ++w) {
            const bool a = (m >> w & 1u) != 0;
            const bool b = (m >> ((w + 1) % 4) & 1u) != 0;
            if (a != b) {
                edge[n] = static_cast<std::uint8_t>(w);
                rising[n] = b;
                ++n;
            }
        }
        SquareCase& c = cases[m];
        c.saddle = n == 4;
        for (std::size_t above = 0; above < 2; ++above) {
            std::size_t k = 0;
            if (n == 2) {
                const std::size_t x = rising[0] ? 0 : 1;
                c.from[above][0] = edge[x];
                c.to[above][0] = edge[1 - x];
                k = 1;
            } else if (n == 4) {
                const std::size_t shift = above != 0 ? 3 : 1;
                for (std::size_t e = 0; e < 4; ++e) {
                    if (rising[e]) {
                        c.from[above][k] = edge[e];
                        c.to[above][k] = edge[(e + shift) % 4];
                        ++k;
                    }
                }
            }
            c.count = static_cast<std::uint8_t>(k);
        }
    }
    return cases;
}
constexpr std::array<SquareCase, 16> kSquareCases = squareCases();

} // namespace zorvane::fieldlines::detail
