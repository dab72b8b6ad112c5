// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <span>

#include "common/canvas_layout.h"
#include "common/form.h"

// The main window's controls, by their own names, in inventory order.
namespace polishsim {

// The inventory order, several names a line.
// clang-format off
enum class Main : int {
  // Parameter boxes, buttons and switches of the normal window area.
  Text11, Text6, Text8, Text16, Text12, Text13, Text17,
  Command13, Command8, Command10, Command24, Command12,
  Check1, Check3, Check5, Text9, Text10, ProgressBar1, Check2, Command9, Label20, Check4,
  Command22, Frame1, Option1, Option2, Check8, Command23, Command15, Command32, Check9,
  Command25, Text19, Text21, Text23, Text22, Check6, Command33, Command34, kenma, Check7,
  Text20, Text24, Command31, Picture1,
  // Added to the normal area: the figure window's button, the measured-mirror import and the
  // pressure model's switch (balanced pressure instead of the built-in tables).
  FigureButton, ImportMeasured, PressureModel,
  // Beyond the normal width: reachable when the window is maximised.
  Text4, Text1, Text7, Command35, Command17, Command18, Command28, Command11, Command14,
  Command21, Command19, Command16, Command20, Command7, Command5, Text18, Text5, Command26,
  Command30, Command29, Text14, Command2, Text3, Command27, Command3, Text2, Command6, Text15,
  Command4, Command1, Timer1,
  // Fixed labels.
  Label11, Label8, Label9, Label18, Label12, Label13, Label19, Label14, Label15, Label16,
  Label17, Label26, Label28, Label29, Label30, Label31, Label21, Label22, Label23, Label24,
  Label25, Label27, Label10, Line1, Line2, Line3, Line4,
  // Result labels (beyond).
  Label1, Label2, Label3, Label4, Label5, Label6, Label7,
  Count
};
// clang-format on

// The inventory: kind, caption or design-time text, place and size of every control.
std::span<const ControlSpec> mainControlSpecs();

// The client size of the main window at its normal size (the canvas size is in canvas_layout.h).
inline constexpr int kMainClientWidth = 683;
inline constexpr int kMainClientHeight = 610;

} // namespace polishsim
