// SPDX-License-Identifier: GPL-3.0-or-later

#include "qtsupport/qt_text_renderer.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <cmath>

#include "qtsupport/canvas_image.h"
#include "qtsupport/translation.h"

namespace polishsim {

// Draws canvas text through one shared routine, at canvas size or scaled for a finer device. The
// member function paints at ratio 1 on an image over the canvas's own pixels.
QtTextRenderer::QtTextRenderer(QString family) : m_family(std::move(family)) {}

void QtTextRenderer::drawText(RasterCanvas &canvas, const CanvasText &text) {
  QImage image = canvasImage(canvas);
  // Declared after image, so the painter is destroyed first, while its device still exists.
  QPainter painter(&image);
  drawCanvasText(painter, m_family, text, 1.0);
}

void drawCanvasText(QPainter &painter, const QString &family, const CanvasText &text,
                    double ratio) {
  QFont font(family);
  // 9 points become 12 pixels; the floor of 1 keeps the size valid for Qt.
  const int pixels = std::max(1, static_cast<int>(std::lround(text.pointSize * 96.0 / 72.0)));
  font.setPixelSize(pixels);
  font.setStyleStrategy(QFont::NoAntialias);
  // The baseline where the canvas has it, at the canvas's own font size.
  const int ascent = QFontMetrics(font).ascent();
  // The ascent was measured before this resize, so scaling it with y keeps the baseline in
  // proportion: at ratio 2, y 10 and ascent 11 give 42.
  if (ratio != 1.0) {
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels * ratio))));
    font.setStyleStrategy(QFont::PreferAntialias);
  }
  painter.setFont(font);
  painter.setPen(QColor(text.colour.r, text.colour.g, text.colour.b));
  const QString shown = shownText(kCanvasTextContext, text.text);
  if (ratio == 1.0) {
    painter.drawText(text.x, text.y + ascent, shown);
  } else {
    painter.drawText(QPointF(text.x * ratio, (text.y + ascent) * ratio), shown);
  }
}

} // namespace polishsim
