// SPDX-License-Identifier: GPL-3.0-or-later

// The pass's drawings against drawing them the plain way: the stroke track angle by angle (every
// position worked out and rounded where it is drawn), the removal picture on a blackened region,
// and the track drawn before every sweep. Every pixel of the canvas must be the same.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "common/canvas_layout.h"
#include "common/constants.h"
#include "common/main_controls.h"
#include "common/numbers.h"
#include "common/stroke_controls.h"
#include "common/ui_services.h"
#include "common/workspace.h"
#include "sim/polishing_pass.h"
#include "sim/result_views.h"
#include "sim/stroke_motion.h"
#include "sim_fixture.h"

namespace polishsim {
namespace {

// The harmonic track as drawn before it was kept per stroke: each angle's position worked out
// where it is drawn, the previous one rounded to whole pixels.
void drawHarmonicTrackAngleByAngle(Canvas &c, const HarmonicStroke &stroke) {
  constexpr CanvasPoint top = layout::kRemovalCentre;
  constexpr CanvasPoint view = layout::kTrackCentre;
  double a = 0.0;
  double b = 0.0;
  for (int t = 0; t <= 390; ++t) {
    const StrokePoint p = strokePosition(stroke, t);
    const double px = p.x / kGridPitch;
    const double py = p.y / kGridPitch;
    if (t > 0) {
      c.line(a + top.x, b + top.y, px + top.x, py + top.y, kTrackColour);
      c.line(a + view.x, b + view.y, px + view.x, py + view.y, kTrackColour);
    }
    a = roundHalfEven(px);
    b = roundHalfEven(py);
  }
}

// Every pixel a different colour, so a pixel drawn or left alone shows.
void fillWithPattern(RasterCanvas &canvas) {
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      canvas.setPixel(x, y,
                      Rgb{static_cast<std::uint8_t>(x * 7 + y), static_cast<std::uint8_t>(y * 3),
                          static_cast<std::uint8_t>(x ^ y)});
    }
  }
}

int differingPixels(const RasterCanvas &a, const RasterCanvas &b) {
  int differing = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      differing += a.at(x, y) != b.at(x, y) ? 1 : 0;
    }
  }
  return differing;
}

struct StrokeCase {
  std::string name;
  // Text11, Text6, Text8, Text16, Text12, Text13: amplitudes, shifts, ratio, phase.
  std::vector<std::string> boxes;
};

const std::vector<StrokeCase> &strokeCases() {
  static const std::vector<StrokeCase> cases{
      {"Defaults", {}},
      {"ShiftedRatioAndPhase", {"0.12", "0.2", "0.1", "-0.05", "2.5", "45"}},
      // Positions on half pixels (0.0025 is half a grid step): ties round to the even pixel.
      {"HalfPixelAmplitudes", {"0.0025", "0.0075", "0.0125", "0.0025", "1", "0"}},
      // A track far beyond both regions and the canvas: clipped.
      {"BeyondTheCanvas", {"3", "2.5", "1", "0", "3", "10"}},
      // An infinite amplitude: positions infinite or not a number, left out.
      {"InfiniteAmplitude", {"1e309", "0.3", "0", "0", "1", "0"}},
      {"Huge", {"1e300", "1e300", "0", "0", "1", "0"}},
  };
  return cases;
}

void setStroke(Workspace &ws, const StrokeCase &c) {
  testing::setDefaultBoxes(ws);
  const Main boxes[] = {Main::Text11, Main::Text6,  Main::Text8,
                        Main::Text16, Main::Text12, Main::Text13};
  for (std::size_t k = 0; k < c.boxes.size(); ++k) {
    ws.main.setText(boxes[k], c.boxes[k]);
  }
}

// drawStrokeTrack against the track drawn angle by angle over the same view: two rounds over
// every stroke, so a stroke drawn again, and a stroke after another, each meet the kept track.
TEST(StrokeTrack, KeptTrackDrawsThePixelsOfDrawingAngleByAngle) {
  RecordingUi ui;
  Workspace ws(ui, std::filesystem::temp_directory_path());
  Workspace plain(ui, std::filesystem::temp_directory_path());
  for (int round = 0; round < 2; ++round) {
    for (const StrokeCase &c : strokeCases()) {
      setStroke(ws, c);
      fillWithPattern(ws.canvas);
      drawStrokeTrack(ws);
      // The view without a track (an empty drawn stroke), then the track angle by angle.
      setStroke(plain, c);
      fillWithPattern(plain.canvas);
      plain.main.setChecked(Main::Check2, true);
      plain.strokePath.BL_END = -1;
      drawStrokeTrack(plain);
      drawHarmonicTrackAngleByAngle(plain.canvas, readHarmonicStroke(plain.main));
      EXPECT_EQ(differingPixels(ws.canvas, plain.canvas), 0) << c.name << ", round " << round;
    }
  }
}

// The removal picture painted straight into the buffer covers its whole region: the same pixels
// as blackening the region and painting the picture.
TEST(RemovalPicture, PaintsThePixelsOfPaintingOnABlackenedRegion) {
  RecordingUi ui;
  Workspace ws(ui, std::filesystem::temp_directory_path());
  for (int k = 0; k < static_cast<int>(kGridPoints); ++k) {
    ws.grid.removal.values[static_cast<std::size_t>(k)] = std::sin(k * 0.001) * (k % 7);
  }
  ws.grid.removal.values[123] = std::numeric_limits<double>::quiet_NaN();
  ws.grid.removal.values[456] = std::numeric_limits<double>::infinity();
  for (const bool mesh : {false, true}) {
    ws.main.setChecked(Main::Check3, mesh);
    RasterCanvas expected(ws.canvas.width(), ws.canvas.height());
    fillWithPattern(expected);
    fillRect(expected, layout::kRemovalArea, kBlack);
    paintResultPicture(expected, ws.grid.removal, layout::kRemovalCentre.x,
                       layout::kRemovalCentre.y);
    if (mesh) {
      drawMesh(expected, layout::kRemovalMesh, kResultMeshColour);
    }
    expected.circle(layout::kRemovalCentre.x, layout::kRemovalCentre.y, layout::kPictureRim,
                    kGreen);
    fillWithPattern(ws.canvas);
    paintRemovalPicture(ws);
    EXPECT_EQ(differingPixels(ws.canvas, expected), 0) << "mesh " << mesh;
  }
}

// A window that always, or never, is about to repaint.
class RepaintingUi : public RecordingUi {
public:
  explicit RepaintingUi(bool due) : m_due(due) {}
  bool repaintDue() override { return m_due; }

private:
  bool m_due;
};

struct PassCase {
  std::string name;
  std::function<void(Workspace &)> configure;
  // The message the case ends with (empty: none).
  std::string message = {};
};

void PrintTo(const PassCase &c, std::ostream *os) { *os << c.name; }

class TrackBeforeTheSweep : public ::testing::TestWithParam<PassCase> {};

// The track is drawn before the sweep only when the window will show it; the pass draws it
// again at its end, so the canvas, the removal and the messages are the same either way, on a
// canvas that held something else before.
TEST_P(TrackBeforeTheSweep, CanvasIsTheSameWhetherItIsDrawnOrNot) {
  RepaintingUi shownUi(true);
  RepaintingUi hiddenUi(false);
  Workspace shown(shownUi, std::filesystem::temp_directory_path());
  Workspace hidden(hiddenUi, std::filesystem::temp_directory_path());
  for (Workspace *ws : {&shown, &hidden}) {
    testing::setDefaultBoxes(*ws);
    ws->main.setChecked(Main::Check1, true);
    fillWithPattern(ws->canvas);
    GetParam().configure(*ws);
    // Two passes: the second over the first's picture and track.
    for (int pass = 0; pass < 2; ++pass) {
      runPolishing(*ws);
    }
  }
  EXPECT_EQ(differingPixels(shown.canvas, hidden.canvas), 0);
  EXPECT_TRUE(shown.grid.removal.values == hidden.grid.removal.values);
  EXPECT_EQ(shownUi.messages, hiddenUi.messages);
  if (GetParam().message.empty()) {
    EXPECT_TRUE(hiddenUi.messages.empty());
  } else {
    ASSERT_FALSE(hiddenUi.messages.empty());
    EXPECT_EQ(hiddenUi.messages.front().rfind(GetParam().message, 0), 0u)
        << hiddenUi.messages.front();
  }
  EXPECT_EQ(shown.main.text(Main::Label20), hidden.main.text(Main::Label20));
}

void drawnStroke(Workspace &ws) {
  StrokePath &p = ws.strokePath;
  p.BL_END = 12;
  for (int k = 0; k <= 12; ++k) {
    const double t = k * 30.0 / kDegreesPerRadian;
    p.STX[static_cast<std::size_t>(k)] = 0.1 * std::cos(t);
    p.STY[static_cast<std::size_t>(k)] = 0.15 * std::sin(t);
  }
  ws.stroke.setText(StrokeCtl::Text1, "4");
  ws.main.setChecked(Main::Check2, true);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrackBeforeTheSweep,
    ::testing::Values(PassCase{"ClearEachTime", [](Workspace &) {}},
                      PassCase{"PassesAddUp",
                               [](Workspace &ws) { ws.main.setChecked(Main::Check4, false); }},
                      PassCase{"DrawnStroke", drawnStroke},
                      PassCase{"TrackBeyondTheRegions",
                               [](Workspace &ws) {
                                 ws.main.setChecked(Main::Check1, false);
                                 ws.main.setText(Main::Text11, "0.9");
                                 ws.main.setText(Main::Text6, "0.8");
                               }},
                      // The pass ends early beyond the pressure table of the 0.10 tool.
                      PassCase{"EndsBeyondTheTable",
                               [](Workspace &ws) {
                                 ws.main.setChecked(Main::Check4, false);
                                 ws.main.setText(Main::Text17, "0.10");
                                 ws.main.setText(Main::Text6, "0.10");
                                 ws.main.setText(Main::Text9, "4");
                               },
                               kOutOfTableMessage},
                      // A drawn stroke out to 1e307 and back in steps of 5e305: the last step
                      // ends on the mirror's centre and its length would overflow the average.
                      PassCase{"RefusedAsNotFinite",
                               [](Workspace &ws) {
                                 ws.main.setChecked(Main::Check1, false);
                                 ws.main.setChecked(Main::Check4, false);
                                 ws.main.setChecked(Main::Check2, true);
                                 ws.stroke.setText(StrokeCtl::Text1, "1e308");
                                 StrokePath &p = ws.strokePath;
                                 p.BL_END = 2;
                                 p.STX[0] = 0.0;
                                 p.STY[0] = 0.0;
                                 p.STX[1] = 1e307;
                                 p.STY[1] = 0.0;
                                 p.STX[2] = 0.0;
                                 p.STY[2] = 0.0;
                               },
                               kRemovalNotFiniteMessage}),
    [](const auto &info) { return info.param.name; });

} // namespace
} // namespace polishsim
