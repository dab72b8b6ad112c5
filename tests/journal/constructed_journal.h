// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "journal/lap_constant.h"

// Journals constructed around a known lap constant: a 200 mm f/5 sphere, sessions of program
// strokes whose removal (the program's own, at the finest sampling) is scaled by the true κ, and
// later tests written from the resulting surface by the geometry of the knife-edge test itself
// (the foot of the normal on the axis), independently of the program's reduction.
namespace polishsim::journal::constructed {

constexpr double kD = 200;
constexpr double kR = 2000;

// A stroke that deepens the centre and one that works the edge, both without pressure tables.
inline CandidateStroke centreStroke() {
  CandidateStroke c;
  c.XL = 0.10;
  c.YL = 0.05;
  c.TL = 0.30;
  c.mot = false;
  c.pressure = false;
  return c;
}

inline CandidateStroke edgeStroke() {
  CandidateStroke c;
  c.XL = 0.05;
  c.YL = 0.30;
  c.TL = 0.50;
  c.mot = true;
  c.pressure = false;
  return c;
}

inline SessionEntry session(const char *time, const CandidateStroke &c, double minutes,
                            double cpm) {
  SessionEntry s;
  s.time = time;
  s.stroke = c;
  s.minutes = minutes;
  s.cyclesPerMinute = cpm;
  return s;
}

// The true surface: the sphere less the removal of the sessions (nm at 1 mm steps) for a κ.
struct TrueSurface {
  std::vector<double> removalNm = std::vector<double>(101, 0.0);

  void work(const SessionEntry &s, double kappa) {
    const CycleRemoval c = cycleRemoval(s.stroke, 1, 1);
    ASSERT_TRUE(c.problem.empty()) << c.problem;
    for (int n = 0; n <= 100; ++n) {
      removalNm[static_cast<std::size_t>(n)] += kappa * s.minutes * s.cyclesPerMinute *
                                                c.perCycle[static_cast<std::size_t>(n)] * kD /
                                                1000.0;
    }
  }

  // Removal (mm) and its slope at radius r (mm) from the quadratic through the three samples
  // nearest r.
  void removalAt(double r, double &value, double &slope) const {
    int m = static_cast<int>(std::lround(r));
    m = std::clamp(m, 1, 99);
    const double g0 = removalNm[static_cast<std::size_t>(m - 1)] * 1e-6;
    const double g1 = removalNm[static_cast<std::size_t>(m)] * 1e-6;
    const double g2 = removalNm[static_cast<std::size_t>(m + 1)] * 1e-6;
    const double t = r - m;
    value = g1 + t * (g2 - g0) / 2 + t * t * (g2 - 2 * g1 + g0) / 2;
    slope = (g2 - g0) / 2 + t * (g2 - 2 * g1 + g0);
  }

  double height(double r) const {
    double g = 0;
    double dg = 0;
    removalAt(r, g, dg);
    return kR - std::sqrt(kR * kR - r * r) - g;
  }

  // The moving-source reading of radius h: where the normal at h meets the axis, less R.
  double reading(double h) const {
    double g = 0;
    double dg = 0;
    removalAt(h, g, dg);
    const double slope = h / std::sqrt(kR * kR - h * h) - dg;
    return height(h) + h / slope - kR;
  }
};

inline const double kEdges[] = {0, 30, 50, 65, 78, 90, 100};

inline std::string readingsFile(const TrueSurface &s, double noiseMm, std::mt19937 &random) {
  std::normal_distribution<double> noise(0.0, noiseMm);
  std::string text = "format = foucault\ndiameter = 200\nradius = 2000\nsource = moving\n"
                     "zoneRadius = mean\n";
  for (std::size_t z = 0; z + 1 < std::size(kEdges); ++z) {
    const double h = (kEdges[z] + kEdges[z + 1]) / 2;
    const double value = s.reading(h) + (noiseMm > 0 ? noise(random) : 0.0);
    char line[96];
    std::snprintf(line, sizeof line, "%.3f %.3f %.9f\n", kEdges[z], kEdges[z + 1], value);
    text += line;
  }
  return text;
}

inline std::string profileFile(const TrueSurface &s) {
  std::string text = "format = profile\ndiameter = 200\nradius = 2000\nunits = nm\n"
                     "kind = surface\nreference = paraboloid\n";
  for (int n = 0; n <= 100; ++n) {
    const double r = n;
    const double errorNm = (s.height(r) - r * r / (2 * kR)) * 1e6;
    char line[64];
    std::snprintf(line, sizeof line, "%d %.6f\n", n, errorNm);
    text += line;
  }
  return text;
}

inline TestEntry test(const char *time, std::string text) {
  TestEntry t;
  t.time = time;
  t.measuredText = std::move(text);
  return t;
}

inline Project baseProject() {
  Project p;
  p.mirror = {kD, kR, 0.0, 550};
  return p;
}

// Two pairs of tests around sessions of two strokes (one of each between the pairs).
inline Project journalWithKappa(double kappa, double noiseMm, bool profiles, unsigned seed) {
  std::mt19937 random(seed);
  Project p = baseProject();
  TrueSurface truth;
  auto record = [&](const char *time) {
    p.journal.emplace_back(
        test(time, profiles ? profileFile(truth) : readingsFile(truth, noiseMm, random)));
  };
  record("2026-12-01T20:00");
  const SessionEntry a = session("2026-12-02T10:00", centreStroke(), 12, 30);
  truth.work(a, kappa);
  p.journal.emplace_back(a);
  record("2026-12-02T20:00");
  const SessionEntry b = session("2026-12-03T10:00", edgeStroke(), 6, 40);
  const SessionEntry c = session("2026-12-03T10:30", centreStroke(), 4, 30);
  truth.work(b, kappa);
  truth.work(c, kappa);
  p.journal.emplace_back(b);
  p.journal.emplace_back(c);
  record("2026-12-03T20:00");
  return p;
}

} // namespace polishsim::journal::constructed
