#include "app/session.h"

#include "pressure/pressure_map.h"

namespace polishsim {

Session::Session(UiServices& ui, std::filesystem::path dataFolder)
    : m_ws(ui, std::move(dataFolder)) {
  registerWorkbenchHandlers(m_ws, m_workbench);
  registerPressureHandlers(m_ws, m_pressure);
  registerSimHandlers(m_ws, m_sim);
  registerStrokeHandlers(m_ws, m_stroke);
  registerSurfaceHandlers(m_ws, m_surface);
  registerAppHandlers(m_ws, m_app);
}

void Session::onWindowLoad() {
  // The option pair starts with MOT on, as the settings default does.
  m_ws.main.setChecked(Main::Option1, true);
  m_ws.main.setEnabled(Main::Timer1, true);
  m_ws.startupTicks = 0;
  m_ws.main.setText(Main::Label20, "空");
}

void Session::onWindowUnload() { m_ws.ui.closeWindow(WindowId::Stroke); m_ws.ui.closeWindow(WindowId::Help1); }

void Session::onStartupTimer() {
  m_ws.startupTicks = static_cast<std::int16_t>(m_ws.startupTicks + 1);
  if (m_ws.startupTicks >= 3) {
    m_ws.startupTicks = 0;
    m_ws.main.setEnabled(Main::Timer1, false);
    m_ws.main.click(Main::Command12);
  }
}

void Session::onKeyDown(int keyCode, int shift) {
  (void)keyCode;
  (void)shift;
}

void Session::onCanvasMouseDown(int button, int x, int y) {
  pressureMapMouseDown(m_ws, button, x, y);
}

} // namespace polishsim
