// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include "app/shell_types.h"

class QPainter;

namespace polishsim {

// Draws canvas text with QPainter straight into the canvas buffer. Sizes are in points at
// 96 pixels per inch, so the result does not depend on the screen. The text is shown in the
// current language.
class QtTextRenderer : public TextRenderer {
public:
  explicit QtTextRenderer(QString family = QStringLiteral("IPAGothic"));
  void drawText(RasterCanvas &canvas, const CanvasText &text) override;

private:
  QString m_family;
};

// Draws one canvas text on a painter whose device has `ratio` device pixels per canvas pixel:
// the same place and size as on the canvas, in the current language. At ratio 1 the glyphs are
// not smoothed (canvas pixels keep their exact colours).
void drawCanvasText(QPainter &painter, const QString &family, const CanvasText &text, double ratio);

} // namespace polishsim
