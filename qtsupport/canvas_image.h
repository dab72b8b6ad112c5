// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
#include <string>

#include "app/shell_types.h"

// The canvas buffer seen by Qt: a QImage over the same pixels, without a copy.
namespace polishsim {

// A read-only image of the canvas; valid while the canvas lives and keeps its size.
QImage canvasImage(const RasterCanvas &canvas);
// An image that draws into the canvas's own pixels (QPainter on it changes the canvas).
QImage canvasImage(RasterCanvas &canvas);

// The canvas as the bytes of a PNG file at its own size; empty when it could not be encoded.
std::string encodeCanvasPng(const RasterCanvas &canvas);

} // namespace polishsim
