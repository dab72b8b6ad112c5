// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <span>

#include "common/form.h"

// The stroke-definition window's controls, by their own names.
namespace polishsim {

enum class StrokeCtl : int {
  Command4, Label3, Text2, Label2, Label1, Text1, Command2, Command3, Picture1, Command1, Text3,
  HScroll1, Command5,
  Count
};

std::span<const ControlSpec> strokeControlSpecs();

// Outer size of the window (frame included) and its drawing canvas.
inline constexpr int kStrokeWindowWidth = 512;
inline constexpr int kStrokeWindowHeight = 542;
inline constexpr int kStrokeCanvasSize = 506;

} // namespace polishsim
