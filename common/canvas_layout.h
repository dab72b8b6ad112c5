// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Where each picture, graph and readout lies on the canvases, named once. Canvas pixels, origin
// top left, y downward. Rectangles include both corners (as Canvas::fillRect); one grid step
// (0.005) of the mirror is one pixel in the pictures.
namespace polishsim {

struct CanvasRect {
  int x1;
  int y1;
  int x2;
  int y2;
};

struct CanvasPoint {
  int x;
  int y;
};

// A mesh of nVertical lines x0 + dx (m - 1) of the given height and nHorizontal lines
// y0 + dy (m - 1) of the given width, from the corner (x0, y0).
struct CanvasMesh {
  int x0;
  int y0;
  int dx;
  int dy;
  int height;
  int width;
  int nVertical;
  int nHorizontal;
};

// The main canvas (Picture1) and the square stroke-definition canvas.
inline constexpr int kCanvasWidth = 680;
inline constexpr int kCanvasHeight = 466;
inline constexpr int kStrokeCanvasSize = 506;

// Point size of every canvas text.
inline constexpr double kCanvasTextSize = 9.0;

namespace layout {

// Top left: the removal picture of the last pass (mirror radius 100 pixels).
inline constexpr CanvasRect kRemovalArea{0, 0, 200, 200};
inline constexpr CanvasPoint kRemovalCentre{100, 100};
inline constexpr CanvasMesh kRemovalMesh{0, 0, 20, 20, 200, 200, 11, 11};
inline constexpr int kPictureRim = 100;
// The pass counter of a drawn stroke, over the removal picture.
inline constexpr CanvasRect kPassCounterArea{5, 5, 45, 15};
inline constexpr CanvasPoint kPassCounterText{5, 5};

// Bottom left: the stroke track view.
inline constexpr CanvasRect kTrackArea{0, 201, 200, 500};
inline constexpr CanvasPoint kTrackCentre{100, 350};
inline constexpr CanvasMesh kTrackMesh{0, 250, 20, 20, 200, 200, 11, 11};

// Top centre: the averaged picture, and the pressure map over the same square.
inline constexpr CanvasRect kAverageArea{201, 0, 455, 249};
inline constexpr CanvasPoint kAverageCentre{350, 100};
inline constexpr CanvasMesh kAverageMesh{250, 0, 20, 20, 200, 200, 11, 11};
inline constexpr CanvasRect kMapArea{201, 0, 655, 249};
// The square a left click opens the map in (bounds excluded); 200 pixels per mirror unit.
inline constexpr CanvasRect kMapClickSquare{250, 0, 450, 200};
inline constexpr double kMapPixelsPerUnit = 200.0;
// The map's readouts: the tool centre below the square, the peak below the graph.
inline constexpr CanvasPoint kMapXText{250, 210};
inline constexpr CanvasPoint kMapYText{320, 210};
inline constexpr CanvasPoint kMapPeakText{350, 410};

// Bottom centre: the profile along the X diameter (removal profile, smoothed removal, pressure
// along Y = 0), grey level g drawn g / kProfileLevelsPerPixel below the baseline.
inline constexpr CanvasRect kProfileArea{201, 250, 469, 450};
inline constexpr CanvasMesh kProfileMesh{250, 250, 20, 14, 140, 200, 11, 11};
inline constexpr int kProfileCentreX = 350;
inline constexpr int kProfileBaseline = 250;
inline constexpr double kProfileLevelsPerPixel = 1.82;

// Right: the curvature-change graph; value v (-100 times the change) drawn at
// v / kCurveUnitsPerPixel + kCurveZeroY, radius index i at kCurveCentreX + i.
inline constexpr CanvasRect kCurvatureArea{470, 230, 675, 480};
inline constexpr CanvasMesh kCurvatureMesh{470, 250, 20, 14, 140, 200, 11, 11};
inline constexpr int kCurveCentreX = 570;
inline constexpr double kCurveZeroY = 306;
inline constexpr double kCurveUnitsPerPixel = 3.52;
inline constexpr CanvasPoint kCurvatureTitle{490, 230};
// The radius labels R(0.05) .. R(0.49), one below the other.
inline constexpr CanvasPoint kRadiusLabels{470, 400};
inline constexpr int kRadiusLabelStep = 12;
inline constexpr CanvasPoint kDiffMaxLabel{559, 400};
inline constexpr CanvasPoint kDiffMinLabel{559, 412};
inline constexpr CanvasPoint kBaseRimLabel{559, 448};

// Right: the coefficient calculation's readout (to the canvas's lower right corner).
inline constexpr int kCoefficientAreaLeft = 500;
inline constexpr CanvasPoint kCoefficientIndexText{544, 44};
inline constexpr CanvasPoint kCoefficientRowText{584, 44};
inline constexpr CanvasPoint kCoefficientStepText{624, 44};
inline constexpr CanvasPoint kCoefficientMomentText{544, 54};
inline constexpr CanvasPoint kCoefficientForceText{544, 64};

// Left: the load plot of the workbench (to the canvas's bottom), its curves' zero line and the
// white mark at the right.
inline constexpr int kLoadPlotRight = 500;
inline constexpr int kLoadPlotZeroY = 250;
inline constexpr CanvasRect kLoadPlotMark{650, 250, 700, 250};

// The stroke-definition canvas: the mirror circle about the centre, a grid of 50-pixel lines
// with 25-pixel lines between them, 500 pixels per mirror unit.
inline constexpr double kStrokeCentre = 250.0;
inline constexpr int kStrokeMirrorRadius = 250;
inline constexpr int kStrokeGridStep = 50;
inline constexpr int kStrokeGridLines = 11;
inline constexpr int kStrokeGridExtent = 500;
inline constexpr double kStrokePixelsPerUnit = 500;
inline constexpr int kStrokeStartMarkerRadius = 5;
inline constexpr int kStrokeCurveDotRadius = 2;
// The fixed marker circle of a middle click (besides the one of the radius box).
inline constexpr int kStrokeMarkerRadius = 4;

} // namespace layout
} // namespace polishsim
