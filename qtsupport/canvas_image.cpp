// SPDX-License-Identifier: GPL-3.0-or-later

#include "qtsupport/canvas_image.h"

#include <QBuffer>
#include <QByteArray>

namespace polishsim {

// Wraps the canvas pixels in QImage headers that neither copy nor own them, and encodes PNG
// through such a view into a memory buffer.
QImage canvasImage(const RasterCanvas &canvas) {
  return QImage(reinterpret_cast<const uchar *>(canvas.data()), canvas.width(), canvas.height(),
                canvas.bytesPerLine(), QImage::Format_RGB32);
}

// The non-const pointer matters: over const data QImage would detach to its own copy on the first
// write.
QImage canvasImage(RasterCanvas &canvas) {
  return QImage(reinterpret_cast<uchar *>(canvas.data()), canvas.width(), canvas.height(),
                canvas.bytesPerLine(), QImage::Format_RGB32);
}

std::string encodeCanvasPng(const RasterCanvas &canvas) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !canvasImage(canvas).save(&buffer, "PNG")) {
    return {};
  }
  return bytes.toStdString();
}

} // namespace polishsim
