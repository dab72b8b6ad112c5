// SPDX-License-Identifier: GPL-3.0-or-later

// The polish and full-circle-average buttons, which run the fast kernels, against the same
// operations run with the plain sweeps: the same removal (1e-12 relative), the same average
// (exactly), the same messages and counter, the same early end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <tbb/global_control.h>

#include "common/constants.h"
#include "common/main_controls.h"
#include "common/stroke_controls.h"
#include "common/ui_services.h"
#include "common/workspace.h"
#include "sim/fast_pass.h"
#include "sim/full_circle_average.h"
#include "sim/polishing_pass.h"
#include "tests/sim/reference_sweep.h"
#include "tests/sim/sim_fixture.h"

namespace polishsim {
namespace {

bool plainKernel(GridArray &removal, const SweepSetup &setup, double X, double Y, double d,
                 std::int16_t &outOfRange) {
  return reference::plainSweepStep(removal, setup, X, Y, d, outOfRange);
}

// A main window with the boxes at the settings defaults (pressure on, MOT, tool 0.50).
struct Window {
  Window() : ws(ui, std::filesystem::temp_directory_path()) {
    testing::setDefaultBoxes(ws);
    ws.main.setChecked(Main::Check1, true);
  }
  RecordingUi ui;
  Workspace ws;
};

struct OperationCase {
  std::string name;
  std::function<void(Workspace &)> configure;
  bool endsEarly = false;
};

void PrintTo(const OperationCase &c, std::ostream *os) { *os << c.name; }

void drawnStroke(Workspace &ws) {
  StrokePath &p = ws.strokePath;
  p.BL_END = 30;
  for (int k = 0; k <= 30; ++k) {
    const double t = k * 12.0 / kDegreesPerRadian;
    p.STX[static_cast<std::size_t>(k)] = 0.12 * std::cos(t) - 0.02;
    p.STY[static_cast<std::size_t>(k)] = 0.2 * std::sin(2 * t);
  }
  ws.stroke.setText(StrokeCtl::Text1, "2");
  ws.main.setChecked(Main::Check2, true);
}

class FastOperations : public ::testing::TestWithParam<OperationCase> {
protected:
  // The fast window polishes twice (Check4 off: the passes add up), the plain one the same.
  void polishBoth() {
    for (Window *w : {&fast, &plain}) {
      GetParam().configure(w->ws);
      w->ws.main.setChecked(Main::Check4, false);
    }
    for (int pass = 0; pass < 2; ++pass) {
      EXPECT_TRUE(runPolishing(fast.ws));
      EXPECT_TRUE(runPolishing(plain.ws, plainKernel));
    }
  }

  // The removal and the messages of two fast passes of the case in a fresh window (Check4 off).
  struct Polished {
    GridArray removal;
    std::vector<std::string> messages;
  };
  Polished polishTwiceFresh() const {
    auto w = std::make_unique<Window>();
    GetParam().configure(w->ws);
    w->ws.main.setChecked(Main::Check4, false);
    for (int pass = 0; pass < 2; ++pass) {
      runPolishing(w->ws);
    }
    return {w->ws.grid.removal, w->ui.messages};
  }

  static void expectAllTheSame(const std::vector<Polished> &results, const char *what) {
    for (std::size_t k = 1; k < results.size(); ++k) {
      EXPECT_TRUE(results[k].removal.values == results[0].removal.values) << what << " " << k;
      EXPECT_EQ(results[k].messages, results[0].messages) << what << " " << k;
    }
  }

  Window fast;
  Window plain;
};

TEST_P(FastOperations, PolishGivesThePlainRemoval) {
  polishBoth();
  EXPECT_EQ(fast.ui.messages, plain.ui.messages);
  EXPECT_EQ(!plain.ui.messages.empty(), GetParam().endsEarly);
  EXPECT_EQ(fast.ws.main.text(Main::Label20), plain.ws.main.text(Main::Label20));
  EXPECT_EQ(fast.ws.outOfRange, 0);
  int mismatches = 0;
  bool touched = false;
  for (std::size_t k = 0; k < kGridPoints; ++k) {
    const double p = plain.ws.grid.removal.values[k];
    const double f = fast.ws.grid.removal.values[k];
    touched = touched || p != 0.0;
    const double scale = std::max(std::abs(p), std::abs(f));
    if ((scale != 0.0 && std::abs(p - f) > 1e-12 * scale) || ((p == 0.0) != (f == 0.0))) {
      ++mismatches;
    }
  }
  EXPECT_EQ(mismatches, 0);
  // The early end too comes after some steps have been added.
  EXPECT_TRUE(touched) << "the stroke never touched the mirror";
}

// Each grid line takes a lap's steps in their order whichever core sweeps it: the removal is the
// same to the bit on one core and on many.
TEST_P(FastOperations, PolishGivesTheSameRemovalOnAnyNumberOfCores) {
  std::vector<Polished> results;
  for (const int cores : {1, 2, 3, 16}) {
    const tbb::global_control limit(tbb::global_control::max_allowed_parallelism,
                                    static_cast<std::size_t>(cores));
    results.push_back(polishTwiceFresh());
  }
  expectAllTheSame(results, "run");
}

// The sweep's four-lane and one-value forms do the same arithmetic point by point: the removal
// is the same to the bit whichever the processor runs.
TEST_P(FastOperations, PolishGivesTheSameRemovalWithAnyVectorWidth) {
  struct Limit {
    explicit Limit(int bits) { limitFastPassVectors(bits); }
    ~Limit() { limitFastPassVectors(256); }
    Limit(const Limit &) = delete;
    Limit &operator=(const Limit &) = delete;
  };
  std::vector<Polished> results;
  for (const int bits : {256, 64}) {
    const Limit limit(bits);
    results.push_back(polishTwiceFresh());
  }
  expectAllTheSame(results, "width");
}

// The start-up warm-up shares nothing with a pass that runs meanwhile: the removal is the same
// to the bit with it running beside the pass, before it and not at all.
TEST_P(FastOperations, PolishGivesTheSameRemovalWhileTheWarmUpRuns) {
  std::vector<Polished> results;
  results.push_back(polishTwiceFresh());
  {
    const PassWarmUp warmUp;
    results.push_back(polishTwiceFresh());
  }
  results.push_back(polishTwiceFresh());
  expectAllTheSame(results, "run");
}

TEST_P(FastOperations, AverageGivesThePlainSums) {
  polishBoth();
  fast.ws.main.setText(Main::Text10, "7");
  ASSERT_TRUE(averageFullCircle(fast.ws));
  GridArray expected;
  reference::plainAverage(fast.ws.grid.removal, 7, expected);
  EXPECT_TRUE(fast.ws.grid.averagedRemoval.values == expected.values);
  for (int i = -kGridHalf; i <= kGridHalf; ++i) {
    EXPECT_EQ(fast.ws.profile.rawRemoval[i], expected.at(i, 0)) << "i = " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FastOperations,
    ::testing::Values(OperationCase{"Defaults", [](Workspace &) {}},
                      OperationCase{"TotSmallToolFineStep",
                                    [](Workspace &ws) {
                                      ws.main.setChecked(Main::Option2, true);
                                      ws.main.setText(Main::Text17, "0.35");
                                      ws.main.setText(Main::Text9, "5");
                                    }},
                      OperationCase{"MotNoPressure",
                                    [](Workspace &ws) {
                                      ws.main.setChecked(Main::Check1, false);
                                      ws.main.setText(Main::Text17, "0.25");
                                      ws.main.setText(Main::Text8, "0.1");
                                    }},
                      OperationCase{"DrawnStroke", drawnStroke},
                      // The stroke leaves the table of the 0.10 tool (offsets up to 0.080): the
                      // pass ends early with the message, keeping what it added before.
                      OperationCase{"MotBeyondTheTable",
                                    [](Workspace &ws) {
                                      ws.main.setText(Main::Text17, "0.10");
                                      ws.main.setText(Main::Text6, "0.10");
                                      ws.main.setText(Main::Text9, "4");
                                    },
                                    true}),
    [](const auto &info) { return info.param.name; });

} // namespace
} // namespace polishsim
