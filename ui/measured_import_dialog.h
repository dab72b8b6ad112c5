// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <functional>

class QWidget;

// The file dialog and the help of the import of a measured mirror.
namespace polishsim {

// Chooses a file to open instead of the file dialog (tests, the screenshot program); an empty
// result cancels. Empty hook: the real dialog again.
using OpenFileHook = std::function<QString(const QString &caption, const QString &folder)>;
void setOpenFileHook(OpenFileHook hook);

// The file dialog for a measured mirror's file (text files first), starting in `folder`; an
// empty result when the user cancels.
QString askMeasuredMirrorFile(QWidget *parent, const QString &folder);

// A window with how to write the three forms of file (non-modal, closes itself).
void showMeasuredImportHelp(QWidget *parent);

} // namespace polishsim
