#pragma once

#include <span>
#include <string_view>

#include "common/main_controls.h"
#include "common/stroke_controls.h"

// The keys of the settings file that hold the window's boxes and switches, with the control each
// fills and its default text: one table for the load, the save, the batch runner's summary and
// the tests' default window.
namespace polishsim {

// How a key's value is held in the window.
enum class SettingKind {
  MainBox,   // text of a main-window text box
  StrokeBox, // text of a stroke-window text box
  Flag,      // a check box, written " 1" or " 0"
  Option,    // Option1 (MOT) on for 1, otherwise Option2 (TOT)
};

// One key of the settings table, in the order the keys are read and written.
struct SettingKey {
  std::string_view key;
  SettingKind kind;
  int control; // Main or StrokeCtl id
  std::string_view defaultText;
};

// The box and flag keys "XL" .. "MT_FLG"; "BL_END" and the stroke keys follow them.
std::span<const SettingKey> settingKeys();

// The default text of a box or switch of the table; empty for a control the table does not hold.
std::string_view settingDefault(Main control);
std::string_view settingDefault(StrokeCtl control);

} // namespace polishsim
