#include "ui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScrollArea>

namespace polishsim {

int windowsKeyCode(int qtKey) {
  switch (qtKey) {
  case Qt::Key_Left: return 37;
  case Qt::Key_Up: return 38;
  case Qt::Key_Right: return 39;
  case Qt::Key_Down: return 40;
  default:
    // Letters and digits share their codes (upper-case ASCII).
    return (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_Z) ? qtKey : 0;
  }
}

void QtUiServices::message(std::string_view text) {
  m_window.refreshCanvases();
  QMessageBox::information(&m_window, m_window.windowTitle(),
                           QString::fromUtf8(text.data(), static_cast<int>(text.size())));
}

bool QtUiServices::askYesNo(std::string_view text) {
  m_window.refreshCanvases();
  return QMessageBox::question(&m_window, m_window.windowTitle(),
                               QString::fromUtf8(text.data(), static_cast<int>(text.size())),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void QtUiServices::notice(std::string_view text) {
  m_window.statusBar();
  m_window.setStatusTip(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
}

void QtUiServices::pump() {
  // Long operations keep the thread; about 30 times a second the window repaints, with user
  // input held back until the operation is over.
  if (m_sincePaint.isValid() && m_sincePaint.elapsed() < 33) {
    return;
  }
  m_sincePaint.start();
  m_window.refreshCanvases();
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtUiServices::showWindow(WindowId id) { m_window.showSecondary(id); }
void QtUiServices::closeWindow(WindowId id) { m_window.closeSecondary(id); }

MainWindow::MainWindow(std::filesystem::path dataFolder, QWidget* parent)
    : QMainWindow(parent), m_session(std::make_unique<Session>(m_ui, std::move(dataFolder))) {
  setWindowTitle(QStringLiteral("カナベル Ver 0.83"));
  Workspace& ws = m_session->ws();
  ws.canvas.setTextRenderer(&m_textRenderer);
  ws.strokeCanvas.setTextRenderer(&m_textRenderer);

  // The client area is large enough for the controls beyond the normal width; the window
  // opens at the normal size and shows them when it is enlarged or maximised.
  m_client = new QWidget(this);
  m_client->setObjectName(QStringLiteral("MainClient"));
  m_client->setMinimumSize(960, kMainClientHeight);
  setCentralWidget(m_client);

  m_binder = new FormBinder(ws.main, m_client, 9.0);
  m_canvas = new CanvasWidget(ws.canvas, m_client);
  m_binder->adopt(Form::idx(Main::Picture1), m_canvas);
  m_binder->afterAction = [this] { refreshCanvases(); };
  m_canvas->onMouseDown = [this](int button, int x, int y) {
    m_session->onCanvasMouseDown(button, x, y);
  };

  m_timer1.setInterval(ws.main.spec(Main::Timer1).maximum);
  connect(&m_timer1, &QTimer::timeout, this, [this] {
    m_session->onStartupTimer();
    if (!m_session->ws().main.enabled(Main::Timer1)) {
      m_timer1.stop();
    }
    refreshCanvases();
  });

  qApp->installEventFilter(this);
  resize(kMainClientWidth, kMainClientHeight);
  move(337, 154);

  m_session->onWindowLoad();
  if (ws.main.enabled(Main::Timer1)) {
    m_timer1.start();
  }
  refreshCanvases();
}

MainWindow::~MainWindow() { qApp->removeEventFilter(this); }

void MainWindow::refreshCanvases() {
  if (m_canvas != nullptr) {
    m_canvas->refresh();
  }
}

void MainWindow::showSecondary(WindowId id) { (void)id; }

void MainWindow::closeSecondary(WindowId id) { (void)id; }

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!m_unloaded) {
    m_unloaded = true;
    m_session->onWindowUnload();
  }
  event->accept();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // Key preview: the main window sees a key before the focused control, which still gets it.
  if (event->type() == QEvent::KeyPress) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget != nullptr && widget->window() == this) {
      auto* key = static_cast<QKeyEvent*>(event);
      // Shift state as a bit mask: 1 Shift, 2 Ctrl, 4 Alt.
      const auto mods = key->modifiers();
      const int shift = ((mods & Qt::ShiftModifier) ? 1 : 0) |
                        ((mods & Qt::ControlModifier) ? 2 : 0) | ((mods & Qt::AltModifier) ? 4 : 0);
      m_session->onKeyDown(windowsKeyCode(key->key()), shift);
      refreshCanvases();
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

} // namespace polishsim
