#!/usr/bin/env python3
"""Writes the example objects files in examples/. Run once; the output is committed.

The random file uses a fixed seed, so running this again gives the same bytes.
"""
import math
import pathlib
import random

out = pathlib.Path(__file__).resolve().parent.parent / "examples"


def write(name, objects):
    lines = []
    for nazwa, x, y, c in objects:
        lines += [nazwa, str(x), str(y), str(c)]
    lines.append("//End")
    (out / name).write_text("\n".join(lines) + "\n", encoding="ascii")


write("1.txt", [("plus", 150, 250, 10), ("minus", 350, 250, -10)])
write("dipole.txt", [("+", 200, 250, 50), ("-", 300, 250, -50)])
write("quadrupole.txt", [("+a", 175, 175, 40), ("-a", 325, 175, -40),
                         ("-b", 175, 325, -40), ("+b", 325, 325, 40)])
write("ring.txt", [(f"r{k}", round(250 + 150 * math.cos(2 * math.pi * k / 12)),
                    round(250 + 150 * math.sin(2 * math.pi * k / 12)), 20) for k in range(12)])
rng = random.Random(20261215)
write("random500.txt", [(f"o{k}", rng.randrange(500), rng.randrange(500), rng.randint(-100, 100))
                        for k in range(500)])
