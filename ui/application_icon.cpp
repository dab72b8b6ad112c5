// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/application_icon.h"

namespace polishsim {

// Collects one resource image per listed size into a QIcon, so Qt can choose among them.
QIcon applicationIcon() {
  QIcon icon;
  for (const int size : kApplicationIconSizes) {
    icon.addFile(QStringLiteral(":/icons/%1/polishsim.png").arg(size), QSize(size, size));
  }
  return icon;
}

} // namespace polishsim
