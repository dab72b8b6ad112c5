// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/shortcuts.h"

namespace polishsim {
namespace {

// Shift state a row asks for; Any for the arrow keys.
enum class Shift { Any, None, Only };

struct ShortcutRow {
  int keyCode;
  Shift shift;
  Main box;
  double change;
};

// The rows that act only on the harmonic stroke (Check2 unticked).
constexpr ShortcutRow kHarmonicRows[] = {
    {kKeyLeft, Shift::Any, Main::Text8, -0.01}, {kKeyRight, Shift::Any, Main::Text8, 0.01},
    {kKeyUp, Shift::Any, Main::Text16, -0.01},  {kKeyDown, Shift::Any, Main::Text16, 0.01},
    {kKeyW, Shift::None, Main::Text11, 0.01},   {kKeyW, Shift::Only, Main::Text11, -0.01},
    {kKeyH, Shift::None, Main::Text6, 0.01},    {kKeyH, Shift::Only, Main::Text6, -0.01},
    {kKeyS, Shift::None, Main::Text12, 1.0},    {kKeyS, Shift::Only, Main::Text12, -1.0},
    {kKeyP, Shift::None, Main::Text13, 1.0},    {kKeyP, Shift::Only, Main::Text13, -1.0},
};

// The tool-radius rows, for both kinds of stroke.
constexpr ShortcutRow kRadiusRows[] = {
    {kKeyR, Shift::None, Main::Text17, 0.05},
    {kKeyR, Shift::Only, Main::Text17, -0.05},
};

bool matches(const ShortcutRow &row, int keyCode, int shift) {
  if (row.keyCode != keyCode) {
    return false;
  }
  switch (row.shift) {
  case Shift::Any:
    return true;
  case Shift::None:
    return shift == kShiftNone;
  case Shift::Only:
    return shift == kShiftOnly;
  }
  return false;
}

// The box's number plus the change, written back in the standard 15-digit form.
void applyRows(Workspace &ws, std::span<const ShortcutRow> rows, int keyCode, int shift) {
  for (const ShortcutRow &row : rows) {
    if (matches(row, keyCode, shift)) {
      ws.main.setText(row.box, formatGeneral(ws.main.number(row.box) + row.change));
    }
  }
}

} // namespace

void shortcutKeyDown(Workspace &ws, int keyCode, int shift, void (*redraw)(Workspace &)) {
  const bool enabled = ws.main.checked(Main::Check8);
  if (enabled && !ws.main.checked(Main::Check2)) {
    applyRows(ws, kHarmonicRows, keyCode, shift);
    redraw(ws);
  }
  if (!enabled) {
    return;
  }
  applyRows(ws, kRadiusRows, keyCode, shift);
  redraw(ws);
}

} // namespace polishsim
