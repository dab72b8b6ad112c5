// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>
#include <functional>

#include "app/shell_types.h"

namespace polishsim {

// Shows a RasterCanvas 1:1 (no copy: the image wraps the canvas buffer) and reports mouse
// presses and moves with the button code (1 left, 2 right, 4 middle) and the pixel position.
class CanvasWidget : public QWidget {
  Q_OBJECT
public:
  CanvasWidget(RasterCanvas &canvas, QWidget *parent = nullptr);

  std::function<void(int button, int x, int y)> onMouseDown;
  std::function<void(int button, int x, int y)> onMouseMove;

  // Repaints when the canvas changed since the last paint.
  void refresh();

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;

private:
  RasterCanvas &m_canvas;
  std::uint64_t m_paintedRevision = ~std::uint64_t{0};
};

int buttonCode(Qt::MouseButtons buttons);

} // namespace polishsim
