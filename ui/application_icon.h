// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QIcon>

namespace polishsim {

// The sizes, in pixels, the application icon is drawn at (the program carries each of them).
inline constexpr int kApplicationIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The application's icon: a mirror under a polishing tool, in every size above.
QIcon applicationIcon();

} // namespace polishsim
