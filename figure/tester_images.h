// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/canvas.h"
#include "figure/figure_analysis.h"

// What the tester sees at the centre of curvature: the Ronchigram of a grating and the Foucault
// shadowgram of a knife-edge, by geometric ray optics from the slopes of a round surface. The
// frame is the tester's: looking at the mirror, +x to the right, +y up; the optical axis runs
// from the mirror's vertex towards the centre of curvature, at distance R = 2 F D.
namespace polishsim {

// One set-up of the test stand. All lengths in mm of the real mirror.
struct TesterSetup {
  double diameter = 200; // mirror diameter D
  double fNumber = 5;    // R = 2 F D
  // The source stays at R (fixed) or moves with the grating or knife, in its plane (moving).
  bool fixedSource = false;
  // The grating or knife plane from R, positive outside (away from the mirror).
  double offset = 0;
  double linesPerInch = 100;
  // Diameter of the round source; it softens the knife's shadow.
  double sourceSize = 0.1;
  // Diameter of a central obstruction as a fraction of D (0: none).
  double obstruction = 0;
};

// The message (Japanese) for a set-up that cannot be drawn: diameter or F not positive, lines per
// inch not positive, the plane at or behind the mirror, a negative source, an obstruction outside
// 0..1; nullopt when it can be drawn.
std::optional<std::string> checkTesterSetup(const TesterSetup &setup);

// The note under a picture at offset 0 (a sphere shows one shade there); nullopt otherwise.
std::optional<std::string> testerNote(const TesterSetup &setup);

// Grating period p = 25.4 / LPI, mm.
double gratingPeriod(const TesterSetup &setup);

// The transverse aberration at the grating or knife plane of the ray reflected at radius r (mm
// of the real mirror, 0..D/2): where it meets that plane, mm from the axis, positive on the
// same side of the axis as the point of the mirror; NaN when the ray never reaches the plane.
double testerTransverseAberration(const FigureHeights &heights, const TesterSetup &setup, double r);

// The pupil radii (mm, increasing) where the Ronchi band changes along the x diameter, on the +x
// and on the −x side; inside a central obstruction nothing is seen.
struct RonchiBandEdges {
  std::vector<double> plus;
  std::vector<double> minus;
};
RonchiBandEdges ronchiBandEdges(const FigureHeights &heights, const TesterSetup &setup);

enum class TesterView { Ronchigram, Shadowgram };

// Draws the picture of one surface into a square of `size` pixels at (left, top), the mirror's
// disc filling it (antialiased); the rest of the square keeps the background.
void drawTesterView(RasterCanvas &canvas, int left, int top, int size, TesterView view,
                    const FigureHeights &heights, const TesterSetup &setup);

// Several surfaces side by side, left to right, each disc `height` pixels high, with a narrow
// gap between them.
RasterCanvas testerPicture(TesterView view, const std::vector<const FigureHeights *> &surfaces,
                           const TesterSetup &setup, int height);

// The background of the pictures outside the discs, and the gap between two discs in pixels.
inline constexpr Rgb kTesterBackground{28, 32, 48};
int testerGap(int height);

} // namespace polishsim
