// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <span>

#include "common/canvas_layout.h"
#include "common/form.h"

// The stroke-definition window's controls, by their own names.
namespace polishsim {

// The inventory order, several names a line.
// clang-format off
enum class StrokeCtl : int {
  Command4, Label3, Text2, Label2, Label1, Text1, Command2, Command3, Picture1, Command1, Text3,
  HScroll1, Command5,
  Count
};
// clang-format on

std::span<const ControlSpec> strokeControlSpecs();

// Outer size of the window (frame included); its canvas size is in canvas_layout.h.
inline constexpr int kStrokeWindowWidth = 512;
inline constexpr int kStrokeWindowHeight = 542;

} // namespace polishsim
