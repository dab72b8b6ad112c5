#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reference figures for the end-to-end test of a default polish and full-circle average.

Written straight from the description of the stroke, the pass, the average and the pictures,
independently of the C++ code; run it to regenerate the figures in end_to_end_test.cpp.

Parameters: amplitudes 0.05 (X) and 0.30 (Y), no shifts, ratio 1, phase 0, tool radius 0.50,
polishing step 36, average step 36, mirror on top, pressure not considered.
"""
import math

DEG = 57.29577951308238
PITCH = 0.5 / 100
TOOLR = 0.50
E = 36
A = 36


def rhe(v):
    """Round half to even."""
    return round(v)


def position(t):
    x = 0.0 + 0.05 * math.sin((0.0 + t + 90.0) / DEG)
    y = 0.0 + 0.30 * math.sin(1.0 * t / DEG)
    return x, y


# Polishing pass (mirror on top).
removal = [[0.0] * 201 for _ in range(201)]  # removal[i+100][j+100]
prev = None
for s in range(0, 361, E):
    X, Y = position(s)
    if prev is not None:
        d = math.hypot(X - prev[0], Y - prev[1])
        for i in range(-100, 101):
            x = i * PITCH
            for j in range(-100, 101):
                y = j * PITCH
                if math.sqrt((x + X) ** 2 + (y + Y) ** 2) < TOOLR + 0.004:
                    removal[i + 100][j + 100] += d
    prev = (X, Y)


def greys(arr):
    peak = 0.0
    for col in arr:
        for v in col:
            peak = max(peak, v)
    if peak == 0.0:
        peak = 1.0
    return [[rhe(v * 255 / peak) for v in col] for col in arr], peak


g1, peak1 = greys(removal)

# Full-circle average.
avg = [[0.0] * 201 for _ in range(201)]
for b in range(0, 360, A):
    phi = b / DEG
    c, sn = math.cos(phi), math.sin(phi)
    for i in range(-100, 101):
        x = i * PITCH
        for j in range(-100, 101):
            y = j * PITCH
            u = (x * c + y * sn) / PITCH
            v = (y * c - x * sn) / PITCH
            if -100 <= u <= 100 and -100 <= v <= 100:
                avg[i + 100][j + 100] += removal[rhe(u) + 100][rhe(v) + 100]
g2, peak2 = greys(avg)


def masked(cx, cy, px, py, exclude_track):
    """Pixels away from the mesh lines, the rim circle and (top left) the stroke track."""
    if (px - (cx - 100)) % 20 == 0 or (py - (cy - 100)) % 20 == 0:
        return False
    if math.hypot(px - cx, py - cy) >= 97:
        return False
    if exclude_track and 86 <= px <= 114 and 36 <= py <= 164:
        return False
    return True


def summary(g, cx, cy, exclude_track):
    total = 0
    white = 0
    count = 0
    for i in range(-100, 101):
        for j in range(-100, 101):
            if masked(cx, cy, cx + i, cy + j, exclude_track):
                total += g[i + 100][j + 100]
                white += g[i + 100][j + 100] == 255
                count += 1
    return total, white, count


print("centre removal %.17g peak %.17g" % (removal[100][100], peak1))
print("removal picture (sum, white, pixels):", summary(g1, 100, 100, True))
print("average peak %.17g" % peak2)
print("average picture (sum, white, pixels):", summary(g2, 350, 100, False))
samples = [(33, 3), (-45, 71), (81, -11), (-93, 5), (51, 49), (-71, -59), (25, -85), (-27, 37)]
print("removal samples:", [(i, j, g1[i + 100][j + 100]) for i, j in samples])
print("average samples:", [(i, j, g2[i + 100][j + 100]) for i, j in samples])
print("profile y at i:", [(i, rhe(250 + g2[i + 100][100] / 1.82)) for i in (-100, -60, -20, 0, 40, 99, 100)])
print("raw removal at 0, 50, -100: %.17g %.17g %.17g" % (avg[100][100], avg[150][100], avg[0][100]))
