// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/command_line.h"

#include <QCommandLineParser>
#include <algorithm>

#include "polishsim_version.h"
#include "qtsupport/data_folder.h"

namespace polishsim {
namespace {

// The options QGuiApplication and QApplication take for themselves.
bool isQtOption(const QString &name) {
  static const QStringList kQtOptions{QStringLiteral("platform"),
                                      QStringLiteral("platformpluginpath"),
                                      QStringLiteral("platformtheme"),
                                      QStringLiteral("plugin"),
                                      QStringLiteral("qwindowgeometry"),
                                      QStringLiteral("qwindowicon"),
                                      QStringLiteral("qwindowtitle"),
                                      QStringLiteral("reverse"),
                                      QStringLiteral("session"),
                                      QStringLiteral("style"),
                                      QStringLiteral("stylesheet"),
                                      QStringLiteral("widgetcount"),
                                      QStringLiteral("display"),
                                      QStringLiteral("geometry"),
                                      QStringLiteral("name"),
                                      QStringLiteral("title"),
                                      QStringLiteral("visual"),
                                      QStringLiteral("ncols"),
                                      QStringLiteral("cmap"),
                                      QStringLiteral("nograb"),
                                      QStringLiteral("dograb"),
                                      QStringLiteral("qmljsdebugger")};
  return kQtOptions.contains(name.section(QLatin1Char('='), 0, 0));
}

} // namespace

WindowCommandLine parseWindowCommandLine(const QStringList &arguments, CommandLineStage stage) {
  QCommandLineParser parser;
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.setApplicationDescription(
      QStringLiteral("Simulates the polishing of a telescope mirror: strokes, tool sizes, "
                     "contact pressure, removal and the change of curvature."));
  const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Displays help on the command-line options."));
  parser.addOption(help);
  const QCommandLineOption version = parser.addVersionOption();
  const QCommandLineOption data(
      QStringList{QStringLiteral("data")},
      QStringLiteral("Use DIR as the data folder (settings file olku.ini, surface files); "
                     "created when missing."),
      QStringLiteral("DIR"));
  parser.addOption(data);
  const QCommandLineOption lang(QStringList{QStringLiteral("lang")},
                                QStringLiteral("Show the window in CODE: ja (Japanese) or en "
                                               "(English)."),
                                QStringLiteral("CODE"));
  parser.addOption(lang);
  parser.addPositionalArgument(
      QStringLiteral("PROJECT"),
      QStringLiteral("A project file (.polishsim) to open in the journal."),
      QStringLiteral("[PROJECT.polishsim]"));

  WindowCommandLine line;
  const QString name = QStringLiteral("polishsim");
  if (!parser.parse(arguments)) {
    QString error = parser.errorText();
    QStringList unknown = parser.unknownOptionNames();
    if (stage == CommandLineStage::BeforeQt && !unknown.isEmpty()) {
      // Qt takes its own options later; only the others are wrong.
      unknown.erase(std::remove_if(unknown.begin(), unknown.end(), isQtOption), unknown.end());
      if (unknown.isEmpty()) {
        line.action = WindowCommandLine::Action::AfterQt;
        return line;
      }
      error = QStringLiteral("Unknown option '%1'.").arg(unknown.join(QStringLiteral("', '")));
    }
    line.action = WindowCommandLine::Action::Fail;
    line.text = name + QStringLiteral(": ") + error + QStringLiteral("\nTry 'polishsim --help'.\n");
    return line;
  }
  if (parser.isSet(help)) {
    line.action = WindowCommandLine::Action::ShowHelp;
    line.text = parser.helpText();
    // The usage line names the program as it is installed, whatever argv[0] was.
    const qsizetype firstLineEnd = line.text.indexOf(QLatin1Char('\n'));
    line.text.replace(0, firstLineEnd,
                      QStringLiteral("Usage: polishsim [options] [PROJECT.polishsim]"));
    return line;
  }
  if (parser.isSet(version)) {
    line.action = WindowCommandLine::Action::ShowVersion;
    line.text = name + QLatin1Char(' ') + QString::fromUtf8(kProgramVersion) + QLatin1Char('\n');
    return line;
  }
  const QStringList positional = parser.positionalArguments();
  if (positional.size() == 1 && positional.constFirst().endsWith(QLatin1String(".polishsim"))) {
    line.projectFile = std::filesystem::path(positional.constFirst().toStdString());
  } else if (!positional.isEmpty()) {
    line.action = WindowCommandLine::Action::Fail;
    line.text = name + QStringLiteral(": unexpected argument: ") +
                parser.positionalArguments().constFirst() +
                QStringLiteral("\nTry 'polishsim --help'.\n");
    return line;
  }
  if (parser.isSet(data)) {
    const QString folder = parser.value(data);
    if (folder.isEmpty()) {
      line.action = WindowCommandLine::Action::Fail;
      line.text = name + QStringLiteral(": --data needs a folder\n");
      return line;
    }
    line.dataFolder = std::filesystem::path(folder.toStdString());
  }
  if (parser.isSet(lang)) {
    line.language = parser.value(lang);
  }
  return line;
}

std::filesystem::path windowDataFolder(const WindowCommandLine &line,
                                       const std::filesystem::path &programFolder, QString *error) {
  if (!line.dataFolder) {
    return chooseDataFolder(programFolder);
  }
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::absolute(*line.dataFolder, ec);
  if (ec) {
    folder = *line.dataFolder;
  }
  std::error_code created;
  std::filesystem::create_directories(folder, created);
  if (!std::filesystem::is_directory(folder, ec)) {
    QString reason = QStringLiteral("not a folder");
    if (created) {
      reason = QString::fromStdString(created.message());
    }
    *error = QStringLiteral("polishsim: cannot use the data folder %1: %2\n")
                 .arg(QString::fromStdString(line.dataFolder->string()), reason);
    return {};
  }
  return folder.lexically_normal();
}

} // namespace polishsim
