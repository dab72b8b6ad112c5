// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include "app/shell_types.h"

namespace polishsim {

// Draws canvas text with QPainter straight into the canvas buffer. Sizes are in points at
// 96 pixels per inch, so the result does not depend on the screen.
class QtTextRenderer : public TextRenderer {
public:
  explicit QtTextRenderer(QString family = QStringLiteral("IPAGothic"));
  void drawText(RasterCanvas &canvas, const CanvasText &text) override;

private:
  QString m_family;
};

} // namespace polishsim
