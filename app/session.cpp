#include "app/session.h"

#include "app/settings_file.h"
#include "app/shortcuts.h"
#include "pressure/pressure_map.h"
#include "sim/result_views.h"

namespace polishsim {

Session::Session(UiServices &ui, std::filesystem::path dataFolder)
    : m_ws(ui, std::move(dataFolder)) {
  registerWorkbenchHandlers(m_ws, m_workbench);
  registerPressureHandlers(m_ws, m_pressure);
  registerSimHandlers(m_ws, m_sim);
  registerStrokeHandlers(m_ws, m_stroke);
  registerSurfaceHandlers(m_ws, m_surface);
  registerAppHandlers(m_ws, m_app);
}

void Session::onWindowLoad() {
  // The constants are compile-time values (common/constants.h); the settings fill the window.
  loadSettings(m_ws);
  startTimer();
}

void Session::onWindowLoad(const IniDocument &settings) {
  loadSettings(m_ws, settings);
  startTimer();
}

void Session::startTimer() {
  m_ws.startupTicks = 0;
  m_ws.main.setEnabled(Main::Timer1, true);
  m_ws.main.setText(Main::Label20, "空");
}

void Session::onWindowUnload() {
  // A settings file that could not be read at the start was told then, and is kept as it is.
  if (m_ws.settingsReadError.empty()) {
    saveSettings(m_ws);
  }
  closeStrokeWindow(m_ws, m_stroke);
  m_ws.ui.closeWindow(WindowId::Help1);
}

void Session::onStartupTimer() {
  m_ws.startupTicks = static_cast<std::int16_t>(m_ws.startupTicks + 1);
  if (m_ws.startupTicks >= 3) {
    m_ws.startupTicks = 0;
    m_ws.main.setEnabled(Main::Timer1, false);
    drawStrokeTrack(m_ws);
  }
}

void Session::onKeyDown(int keyCode, int shift) { shortcutKeyDown(m_ws, keyCode, shift); }

void Session::onCanvasMouseDown(int button, int x, int y) {
  pressureMapMouseDown(m_ws, button, x, y);
}

} // namespace polishsim
