// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "app/shell_types.h"

namespace polishsim {

class SharpCanvas;

// Shows a RasterCanvas 1:1 (no copy: the image wraps the canvas buffer) and reports mouse
// presses and moves with the button code (1 left, 2 right, 4 middle) and the pixel position.
// On a screen with more than one device pixel per pixel the canvas's drawing is repeated on a
// finer copy, which is what the widget then shows; the canvas keeps its own pixels.
// Reached with Tab; the Menu key and Shift+F10 open its context menu.
class CanvasWidget : public QWidget {
  Q_OBJECT
public:
  CanvasWidget(RasterCanvas &canvas, QWidget *parent = nullptr);
  ~CanvasWidget() override;

  std::function<void(int button, int x, int y)> onMouseDown;
  std::function<void(int button, int x, int y)> onMouseMove;

  // Repaints when the canvas changed since the last paint.
  void refresh();
  // The finer copy, nullptr at a ratio of 1.
  SharpCanvas *sharpCanvas() const { return m_sharp.get(); }

protected:
  bool event(QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  // A finer copy for the widget's current ratio, or none at ratio 1.
  void followRatio();
  void openMenuFromKeyboard();

  RasterCanvas &m_canvas;
  std::unique_ptr<SharpCanvas> m_sharp;
  std::uint64_t m_paintedRevision = ~std::uint64_t{0};
};

int buttonCode(Qt::MouseButtons buttons);

} // namespace polishsim
