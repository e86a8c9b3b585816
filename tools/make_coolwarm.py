#!/usr/bin/env python3
"""Prints the potential map's colour table for src/render/potentialmap.cpp.

The source: Kenneth Moreland's cool-warm diverging map ("Diverging Color Maps for
Scientific Visualization", Advances in Visual Computing, ISVC 2009), made in his
Msh space (a polar form of CIELAB) from RGB (59, 76, 192) through the neutral
(221, 221, 221) to (180, 4, 38); its 33 samples as the paper's tables give them.

The table: 2 * 128 + 1 colours, linear in RGB between the samples (as the paper
interpolates its tables), each channel rounded to one of the three whole numbers
nearest the exact value: the nearest choice whose CIELAB lightness (and luma) is
below that of the colour before it, walking from the middle out to each end, so that
the lightness falls strictly along each side (plain rounding leaves the odd step up
near the middle, where the steps are a tenth of a unit of lightness).
"""
import itertools

SAMPLES = [
    (59, 76, 192), (68, 90, 204), (78, 104, 215), (88, 117, 225), (98, 130, 234),
    (108, 142, 241), (119, 154, 247), (130, 165, 251), (141, 176, 254), (152, 185, 255),
    (163, 194, 254), (174, 201, 253), (184, 208, 249), (194, 213, 244), (204, 217, 238),
    (213, 219, 230), (221, 221, 221), (229, 216, 209), (236, 211, 198), (241, 204, 185),
    (245, 196, 173), (247, 187, 160), (247, 177, 148), (247, 166, 135), (244, 154, 123),
    (241, 141, 111), (236, 127, 99), (229, 112, 87), (222, 97, 76), (213, 80, 66),
    (203, 62, 56), (192, 40, 47), (180, 4, 38),
]
STEPS = 128  # colours a side


def linear(v):
    s = v / 255
    return s / 12.92 if s <= 0.04045 else ((s + 0.055) / 1.055) ** 2.4


def luminance(c):  # monotonic with CIELAB lightness
    return 0.2126 * linear(c[0]) + 0.7152 * linear(c[1]) + 0.0722 * linear(c[2])


def luma(c):
    return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]


def exact(k):
    segments = len(SAMPLES) - 1
    at = k * segments / (2 * STEPS)
    i = min(int(at), segments - 1)
    t = at - i
    return [SAMPLES[i][j] * (1 - t) + SAMPLES[i + 1][j] * t for j in range(3)]


table = [None] * (2 * STEPS + 1)
table[STEPS] = SAMPLES[len(SAMPLES) // 2]
for side in (1, -1):
    before = table[STEPS]
    for m in range(1, STEPS + 1):
        k = STEPS + side * m
        e = exact(k)
        choices = sorted(
            (sum((c[j] - e[j]) ** 2 for j in range(3)), c)
            for c in itertools.product(*[(round(v) - 1, round(v), round(v) + 1) for v in e]))
        picked = next(c for _, c in choices if luminance(c) < luminance(before) and luma(c) < luma(before))
        table[k] = picked
        before = picked

rows = ["{%d, %d, %d}" % c for c in table]
for n in range(0, len(rows), 6):
    print("    " + ", ".join(rows[n:n + 6]) + ",")
