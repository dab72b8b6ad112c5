// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/canvas_widget.h"

#include <QContextMenuEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <utility>

#include "qtsupport/canvas_image.h"
#include "ui/keyboard_access.h"
#include "ui/sharp_canvas.h"

namespace polishsim {

int buttonCode(Qt::MouseButtons buttons) {
  int code = 0;
  if (buttons & Qt::LeftButton)
    code |= 1;
  if (buttons & Qt::RightButton)
    code |= 2;
  if (buttons & Qt::MiddleButton)
    code |= 4;
  return code;
}

CanvasWidget::CanvasWidget(RasterCanvas &canvas, QWidget *parent)
    : QWidget(parent), m_canvas(canvas) {
  setFixedSize(canvas.width(), canvas.height());
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  // Tab reaches the canvas (for its menu); a click leaves the focus where it was.
  setFocusPolicy(Qt::TabFocus);
  followRatio();
}

CanvasWidget::~CanvasWidget() { m_canvas.setMirror(nullptr); }

void CanvasWidget::followRatio() {
  const double ratio = devicePixelRatioF();
  if (ratio <= 1.0) {
    if (m_sharp) {
      m_canvas.setMirror(nullptr);
      m_sharp.reset();
    }
    return;
  }
  if (!m_sharp || m_sharp->ratio() != ratio) {
    m_canvas.setMirror(nullptr);
    m_sharp = std::make_unique<SharpCanvas>(m_canvas, ratio, QStringLiteral("IPAGothic"));
    m_canvas.setMirror(m_sharp.get());
  }
}

void CanvasWidget::refresh() {
  if (m_canvas.revision() != m_paintedRevision) {
    update();
  }
}

bool CanvasWidget::event(QEvent *event) {
  // The focus frame comes and goes with the focus.
  if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
    update();
  }
  if (event->type() == QEvent::ContextMenu &&
      static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard) {
    openMenuFromKeyboard();
    event->accept();
    return true;
  }
  return QWidget::event(event);
}

void CanvasWidget::paintEvent(QPaintEvent *) {
  followRatio();
  QPainter painter(this);
  if (m_sharp) {
    // Device pixels one to one: the finer image fills the canvas's logical size.
    painter.drawImage(QRectF(0, 0, m_canvas.width(), m_canvas.height()), m_sharp->image());
  } else {
    painter.drawImage(0, 0, canvasImage(std::as_const(m_canvas)));
  }
  m_paintedRevision = m_canvas.revision();
  // The style's own focus frame is a dark line, lost on the black canvas.
  if (hasFocus()) {
    drawFocusFrame(painter, rect());
  }
}

void CanvasWidget::mousePressEvent(QMouseEvent *event) {
  if (onMouseDown) {
    const QPoint p = event->position().toPoint();
    onMouseDown(buttonCode(event->button()), p.x(), p.y());
  }
  refresh();
}

void CanvasWidget::mouseMoveEvent(QMouseEvent *event) {
  if (onMouseMove) {
    const QPoint p = event->position().toPoint();
    onMouseMove(buttonCode(event->buttons()), p.x(), p.y());
  }
  refresh();
}

void CanvasWidget::keyPressEvent(QKeyEvent *event) {
  const bool menuKey = event->key() == Qt::Key_Menu;
  const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
  if (menuKey || shiftF10) {
    openMenuFromKeyboard();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void CanvasWidget::openMenuFromKeyboard() {
  if (contextMenuPolicy() == Qt::CustomContextMenu) {
    emit customContextMenuRequested(QPoint(width() / 2, height() / 2));
  }
}

} // namespace polishsim
