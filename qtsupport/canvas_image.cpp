#include "qtsupport/canvas_image.h"

#include <QString>

namespace polishsim {

QImage canvasImage(const RasterCanvas &canvas) {
  return QImage(reinterpret_cast<const uchar *>(canvas.data()), canvas.width(), canvas.height(),
                canvas.bytesPerLine(), QImage::Format_RGB32);
}

QImage canvasImage(RasterCanvas &canvas) {
  return QImage(reinterpret_cast<uchar *>(canvas.data()), canvas.width(), canvas.height(),
                canvas.bytesPerLine(), QImage::Format_RGB32);
}

bool writeCanvasPng(const RasterCanvas &canvas, const std::filesystem::path &path) {
  return canvasImage(canvas).save(QString::fromStdString(path.string()), "PNG");
}

} // namespace polishsim
