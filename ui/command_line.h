// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>
#include <filesystem>
#include <optional>

namespace polishsim {

// What the window program's command line asks for: --help, --version, --data DIR, --lang CODE
// and a project file to open.
struct WindowCommandLine {
  // AfterQt: the arguments hold Qt's own options (-platform, -style...), which only Qt can take
  // out; read them again once the application object exists.
  enum class Action { Run, ShowHelp, ShowVersion, Fail, AfterQt };
  Action action = Action::Run;
  // ShowHelp and ShowVersion: the text for standard output; Fail: the message for standard
  // error (with the hint to --help).
  QString text;
  // --data DIR: the data folder to use instead of the default one.
  std::optional<std::filesystem::path> dataFolder;
  // --lang CODE: the language of the window as written ("ja", "en"); the caller checks it.
  std::optional<QString> language;
  // A project file (FILE.polishsim) to open in the journal window.
  std::optional<std::filesystem::path> projectFile;
};

// When the arguments are read: before the application object exists (--help, --version and a
// bad option are then answered without a display), or after Qt took out its own options.
enum class CommandLineStage { BeforeQt, QtStarted };

// Reads the arguments, the program's name first. Single-dash words are options of their own
// ("-platform", "-v"), as with Qt's options.
WindowCommandLine parseWindowCommandLine(const QStringList &arguments,
                                         CommandLineStage stage = CommandLineStage::QtStarted);

// The data folder the window works in: --data DIR (made absolute and created when missing),
// otherwise the default rule of chooseDataFolder for the program's folder. Empty, with the
// reason in *error, when DIR cannot be used.
std::filesystem::path windowDataFolder(const WindowCommandLine &line,
                                       const std::filesystem::path &programFolder, QString *error);

} // namespace polishsim
