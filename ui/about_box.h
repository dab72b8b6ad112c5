// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

class QMenu;
class QWidget;

namespace polishsim {

// The text of the About box: the program's name and version, what it is for, its licence
// (GPL-3.0-or-later, no warranty) and the Qt version it runs on; in the language shown.
QString aboutText();

// Adds "このプログラムについて…" (About polishsim) to the menu; it opens the About box over the
// parent. The entry follows a change of the language shown.
void addAboutAction(QMenu *menu, QWidget *parent);

} // namespace polishsim
