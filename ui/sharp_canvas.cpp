// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/sharp_canvas.h"

#include <algorithm>
#include <cmath>

#include "qtsupport/qt_text_renderer.h"

namespace polishsim {

// Keeps an enlarged copy of a canvas by repeating its drawing operations in device pixels. Lines,
// circles and text go through a QPainter that stays open between calls, while filled blocks and
// copied regions are written straight into the image rows. Both routes share m_image, so direct
// writes and image() first close the painter, and the next painted shape opens it again. Block
// edges all come from device(), which makes neighbouring canvas pixels meet without gaps or
// overlaps.
SharpCanvas::SharpCanvas(const RasterCanvas &canvas, double ratio, QString family)
    : m_width(canvas.width()), m_height(canvas.height()), m_ratio(ratio),
      m_family(std::move(family)) {
  const QImage source(reinterpret_cast<const uchar *>(canvas.data()), canvas.width(),
                      canvas.height(), canvas.bytesPerLine(), QImage::Format_RGB32);
  // The source image only wraps the canvas's memory. Fast transformation picks existing pixels, so
  // no blended colours appear.
  m_image = source.scaled(device(m_width), device(m_height), Qt::IgnoreAspectRatio,
                          Qt::FastTransformation);
}

// Blocks differ in width when the ratio is fractional: at 1.5, canvas pixels 0, 1 and 2 start at
// device pixels 0, 1 and 3. The small addition absorbs rounding error: 100 * 1.15 comes out just
// under 115 and would otherwise give 114.
int SharpCanvas::device(int canvasPixel) const {
  return static_cast<int>(std::floor(canvasPixel * m_ratio + 1e-9));
}

QPainter &SharpCanvas::painter() {
  if (!m_painter.isActive()) {
    // The image is in device pixels; the positions below are scaled here.
    m_painter.begin(&m_image);
    m_painter.setRenderHint(QPainter::Antialiasing, false);
  }
  return m_painter;
}

void SharpCanvas::endPainting() {
  if (m_painter.isActive()) {
    m_painter.end();
  }
}

// The reference is to the live picture, so later drawing operations change what it shows.
const QImage &SharpCanvas::image() {
  endPainting();
  return m_image;
}

// Right and bottom are exclusive. After clipping, a rectangle wholly off the image can have right
// below left, for example 50 to -3; the max in the fill turns that into an empty range.
void SharpCanvas::fillDevice(int left, int top, int right, int bottom, Rgb colour) {
  endPainting();
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, m_image.width());
  bottom = std::min(bottom, m_image.height());
  const std::uint32_t word = packRgb(colour);
  for (int y = top; y < bottom; ++y) {
    auto *row = reinterpret_cast<std::uint32_t *>(m_image.scanLine(y));
    std::fill(row + left, row + std::max(left, right), word);
  }
}

void SharpCanvas::line(double x1, double y1, double x2, double y2, Rgb colour) {
  // Both ends on one point give exactly one canvas pixel's block.
  if (x1 == x2 && y1 == y2) {
    pixel(x1, y1, colour);
    return;
  }
  QPainter &p = painter();
  QPen pen(QColor(colour.r, colour.g, colour.b));
  pen.setWidthF(m_ratio);
  pen.setCapStyle(Qt::SquareCap);
  p.setPen(pen);
  // Through the centres of the end pixels, as wide as a canvas pixel.
  p.drawLine(QPointF((x1 + 0.5) * m_ratio, (y1 + 0.5) * m_ratio),
             QPointF((x2 + 0.5) * m_ratio, (y2 + 0.5) * m_ratio));
}

// Corners may come in either order and both belong to the rectangle, hence the + 1. At ratio 1.5,
// x from 10 to 12 fills device columns 15 to 18, since device(13) is 19.
void SharpCanvas::fillRect(double x1, double y1, double x2, double y2, Rgb colour) {
  const int left = static_cast<int>(std::min(x1, x2));
  const int right = static_cast<int>(std::max(x1, x2));
  const int top = static_cast<int>(std::min(y1, y2));
  const int bottom = static_cast<int>(std::max(y1, y2));
  fillDevice(device(left), device(top), device(right + 1), device(bottom + 1), colour);
}

void SharpCanvas::circle(double cx, double cy, double radius, Rgb colour) {
  if (radius <= 0) {
    pixel(cx, cy, colour);
    return;
  }
  QPainter &p = painter();
  QPen pen(QColor(colour.r, colour.g, colour.b));
  pen.setWidthF(m_ratio);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  // The half-pixel shift puts the centre in the middle of its canvas pixel, matching the line
  // ends; the radius is a length and is only scaled.
  p.drawEllipse(QPointF((cx + 0.5) * m_ratio, (cy + 0.5) * m_ratio), radius * m_ratio,
                radius * m_ratio);
}

void SharpCanvas::pixel(double x, double y, Rgb colour) {
  // The cast drops the fraction towards zero, so -0.5 still lands in column 0 while -1 is
  // rejected.
  const int px = static_cast<int>(x);
  const int py = static_cast<int>(y);
  if (px < 0 || py < 0 || px >= m_width || py >= m_height) {
    return;
  }
  fillDevice(device(px), device(py), device(px + 1), device(py + 1), colour);
}

// Samples only the top left device pixel of the block, so a finely drawn line crossing the rest of
// it is not seen. Positions outside the picture read as black.
Rgb SharpCanvas::pixelAt(double x, double y) const {
  const int px = device(static_cast<int>(x));
  const int py = device(static_cast<int>(y));
  if (px < 0 || py < 0 || px >= m_image.width() || py >= m_image.height()) {
    return kBlack;
  }
  return unpackRgb(m_image.pixel(px, py));
}

void SharpCanvas::text(double x, double y, std::string_view utf8, Rgb colour, double pointSize) {
  drawCanvasText(
      painter(), m_family,
      CanvasText{static_cast<int>(x), static_cast<int>(y), std::string(utf8), colour, pointSize},
      m_ratio);
}

// The region is clipped to the smaller of the two canvases. Each source pixel overwrites its whole
// block, replacing finer lines or text drawn there.
void SharpCanvas::copyRegion(const RasterCanvas &source, int x, int y, int width, int height) {
  endPainting();
  const int left = std::max(x, 0);
  const int top = std::max(y, 0);
  const int right = std::min(x + width, std::min(source.width(), m_width));
  const int bottom = std::min(y + height, std::min(source.height(), m_height));
  for (int cy = top; cy < bottom; ++cy) {
    const int dy0 = device(cy);
    const int dy1 = std::min(device(cy + 1), m_image.height());
    for (int dy = dy0; dy < dy1; ++dy) {
      auto *row = reinterpret_cast<std::uint32_t *>(m_image.scanLine(dy));
      for (int cx = left; cx < right; ++cx) {
        const std::uint32_t word = packRgb(source.at(cx, cy));
        std::fill(row + device(cx), row + std::min(device(cx + 1), m_image.width()), word);
      }
    }
  }
}

} // namespace polishsim
