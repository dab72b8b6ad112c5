// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <string>
#include <thread>

#include "common/polish_grid.h"
#include "common/pressure_table.h"
#include "common/workspace.h"
#include "sim/stroke_motion.h"
#include "sim/sweep_setup.h"

namespace polishsim {

// Longest walk of one segment of a drawn stroke, in steps (the 16-bit step counter).
inline constexpr int kMaxSegmentSteps = 32767;
// Longest walk of a whole drawn stroke, in steps: about a minute of sweeps at most.
inline constexpr long kMaxStrokeSteps = 200000;

// A pass whose removal would not be a finite number (or so large that its full-circle average
// overflows): refused, the removal of the passes before kept.
inline constexpr const char *kRemovalNotFiniteMessage =
    "  ストロークの値が極端すぎて、研磨の除去量が有限の数になりません。\n"
    "  ストロークの点（任意ストローク）や振幅・中心の値を確かめてください。";
// A pass whose stroke never brings the tool onto the mirror removes nothing: refused, so that no
// pass is counted and no removal of 0 is taken for a result.
inline constexpr const char *kStrokeMissesMirrorMessage =
    "  ストロークでツールが一度も鏡に触れず、研磨の除去量がありません。\n"
    "  振幅、中心（オフセット）とツール半径を確かめてください。";
inline constexpr const char *kNoPressureDataMessage =
    " 指定したツール半径の面圧データはありません。";
inline constexpr const char *kOutOfTableMessage = " 面圧テーブル範囲外。 最大";
inline constexpr const char *kBadPolishStepMessage =
    " 磨きのステップは１以上の整数にしてください。";
inline constexpr const char *kBadMoveStepMessage = " 移動ステップは０以上の数にしてください。";
inline constexpr const char *kMoveStepTooSmallMessage =
    " 移動ステップが小さすぎます。ストロークの歩数が多すぎて磨けません。";

// The inputs of a pass, read from the boxes when the polish button is pressed.
struct PassSettings {
  HarmonicStroke harmonic;
  double toolr = 0.0;
  std::int16_t polishStep = 0; // Text9, degrees, harmonic stroke only
  bool userStroke = false;     // Check2
  bool mot = true;             // Option1
  bool pressure = false;       // Check1
  bool clearEachTime = false;  // Check4
  double moveStepValue = 0.0;  // Text1 of the stroke window, in grid pitches
};

PassSettings readPassSettings(const Workspace &ws);

// Why the settings cannot be polished with; empty when they can.
std::string checkPassSettings(const Workspace &ws, const PassSettings &settings);

// Command8 "磨き": reads the parameters, selects the pressure table and runs one pass.
// Returns false when the pass was refused before it started (no table, an invalid step).
bool runPolishing(Workspace &ws);
// The same with another kernel swept step by step (a reference or a recording one).
bool runPolishing(Workspace &ws, SweepKernel kernel);

// The pass proper: walks the stroke, sweeps the grid with each lap's steps together (the fast
// kernel, spread over the cores), then paints the removal picture. Returns false when it ended
// early at a position beyond the pressure table.
bool polishingPass(Workspace &ws, const PassSettings &settings);
// The same with a kernel called once for every step.
bool polishingPass(Workspace &ws, const PassSettings &settings, SweepKernel kernel);

// Command9 "磨きクリア": both grids to zero, the pass counter to 0 ("空").
void clearPolishing(Workspace &ws);

// Label20's text for a pass count: "空" for 0, else the digit pattern "00".
std::string passCountText(std::int16_t passCount);

// A pass at the default settings on a workspace of its own (without text), so that the code of
// the sweep and its pictures is in memory before the first pass a user asks for. Safe from any
// thread.
void warmPolishingPass();

// From construction warmPolishingPass on a thread of its own, waited for by join() or
// destruction, and warmFastPass on the constructing thread (its own arena; well under a
// millisecond): a program starts it first thing, on the thread that runs its passes, and lets the
// rest run while it starts up.
class PassWarmUp {
public:
  PassWarmUp();
  ~PassWarmUp();
  PassWarmUp(const PassWarmUp &) = delete;
  PassWarmUp &operator=(const PassWarmUp &) = delete;
  void join();

private:
  std::thread m_thread;
};

} // namespace polishsim
