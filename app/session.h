#pragma once

#include <filesystem>

#include "app/app_handlers.h"
#include "common/ini_file.h"
#include "common/workspace.h"
#include "pressure/pressure_handlers.h"
#include "sim/sim_handlers.h"
#include "stroke/stroke_handlers.h"
#include "surface/surface_handlers.h"
#include "workbench/workbench_handlers.h"

// One run of the program without its window: the shared state, every subsystem's own state, and
// the opening, closing and timer sequences. The window and the batch tool both drive a session.
namespace polishsim {

class Session {
public:
  Session(UiServices &ui, std::filesystem::path dataFolder);
  Session(const Session &) = delete;
  Session &operator=(const Session &) = delete;

  Workspace &ws() { return m_ws; }
  const Workspace &ws() const { return m_ws; }
  StrokeState &strokeState() { return m_stroke; }
  SurfaceState &surfaceState() { return m_surface; }

  // The window is created: constants, settings, Timer1 on, "空" in Label20.
  void onWindowLoad();
  // The same with the settings taken from a document instead of the data folder's file.
  void onWindowLoad(const IniDocument &settings);
  // The window closes: settings saved (unless the file could not be read at the start), the
  // stroke window and help window 1 closed.
  void onWindowUnload();
  // A tick of Timer1 (every 100 ms while it is enabled).
  void onStartupTimer();
  // A key press seen by the main window before the focused control; shift 0 none, 1 Shift.
  void onKeyDown(int keyCode, int shift);
  // A mouse button pressed on the main canvas; button 1 left, 2 right, 4 middle.
  void onCanvasMouseDown(int button, int x, int y);

private:
  // Timer1 on and "空" in Label20, after the settings are in.
  void startTimer();

  Workspace m_ws;
  WorkbenchState m_workbench;
  PressureState m_pressure;
  SimState m_sim;
  StrokeState m_stroke;
  SurfaceState m_surface;
  AppState m_app;
};

} // namespace polishsim
