#include "app/app_handlers.h"

namespace polishsim {

void registerAppHandlers(Workspace& ws, AppState& state) {
  (void)state;
  ws.main.setHandler(Main::Command15, [&ws] { ws.ui.showWindow(WindowId::Help1); });
  ws.main.setHandler(Main::Command32, [&ws] { ws.ui.showWindow(WindowId::Help2); });
}

} // namespace polishsim
