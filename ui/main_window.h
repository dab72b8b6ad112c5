#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>
#include <memory>

#include "app/session.h"
#include "ui/canvas_widget.h"
#include "ui/form_binder.h"
#include "ui/qt_text_renderer.h"

namespace polishsim {

class MainWindow;

// The key code the shortcuts are defined with (37..40 the arrows, 65..90 the letters).
int windowsKeyCode(int qtKey);

// Message boxes, the Yes/No question, repainting during long work and the secondary windows.
class QtUiServices : public UiServices {
public:
  explicit QtUiServices(MainWindow& window) : m_window(window) {}
  void message(std::string_view text) override;
  bool askYesNo(std::string_view text) override;
  void notice(std::string_view text) override;
  void pump() override;
  void showWindow(WindowId id) override;
  void closeWindow(WindowId id) override;

private:
  MainWindow& m_window;
  QElapsedTimer m_sincePaint;
};

// The main window "カナベル Ver 0.83": every control of the inventory at its place over the
// session's form, the canvas Picture1, and Timer1.
class MainWindow : public QMainWindow {
  Q_OBJECT
public:
  explicit MainWindow(std::filesystem::path dataFolder, QWidget* parent = nullptr);
  ~MainWindow() override;

  Session& session() { return *m_session; }
  CanvasWidget* canvasWidget() const { return m_canvas; }
  // Repaints the canvases that changed.
  void refreshCanvases();

  void showSecondary(WindowId id);
  void closeSecondary(WindowId id);

protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QtUiServices m_ui{*this};
  QtTextRenderer m_textRenderer;
  std::unique_ptr<Session> m_session;
  QWidget* m_client = nullptr;
  CanvasWidget* m_canvas = nullptr;
  FormBinder* m_binder = nullptr;
  QTimer m_timer1;
  bool m_unloaded = false;
};

} // namespace polishsim
