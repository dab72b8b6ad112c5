// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/canvas_widget.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <utility>

#include "qtsupport/canvas_image.h"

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
}

void CanvasWidget::refresh() {
  if (m_canvas.revision() != m_paintedRevision) {
    update();
  }
}

void CanvasWidget::paintEvent(QPaintEvent *) {
  const QImage image = canvasImage(std::as_const(m_canvas));
  QPainter painter(this);
  painter.drawImage(0, 0, image);
  m_paintedRevision = m_canvas.revision();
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

} // namespace polishsim
