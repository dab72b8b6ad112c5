// SPDX-License-Identifier: GPL-3.0-or-later

#include "qtsupport/qt_text_renderer.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <cmath>

#include "qtsupport/canvas_image.h"

namespace polishsim {

QtTextRenderer::QtTextRenderer(QString family) : m_family(std::move(family)) {}

void QtTextRenderer::drawText(RasterCanvas &canvas, const CanvasText &text) {
  QImage image = canvasImage(canvas);
  QPainter painter(&image);
  QFont font(m_family);
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(text.pointSize * 96.0 / 72.0))));
  font.setStyleStrategy(QFont::NoAntialias);
  painter.setFont(font);
  painter.setPen(QColor(text.colour.r, text.colour.g, text.colour.b));
  const QFontMetrics metrics(font);
  painter.drawText(text.x, text.y + metrics.ascent(), QString::fromStdString(text.text));
}

} // namespace polishsim
