#pragma once

#include <QElapsedTimer>
#include <QString>
#include <functional>

#include "app/shell_types.h"

class QWidget;

namespace polishsim {

class MainWindow;

// The kinds of box an operation can put up.
enum class DialogKind { Message, YesNo, Notice };

// Answers a box instead of showing it (tests, the screenshot program); the result is the answer
// to a Yes/No question and is ignored otherwise.
using DialogHook = std::function<bool(DialogKind kind, const QString &text)>;
// Chooses a file to save instead of the file dialog; an empty result cancels.
using SaveFileHook =
    std::function<QString(const QString &caption, const QString &folder, const QString &filter)>;

// Installs process-wide hooks (empty: the real dialogs again).
void setDialogHook(DialogHook hook);
void setSaveFileHook(SaveFileHook hook);

// The file dialog for saving, or the hook when one is installed.
QString askSaveFileName(QWidget *parent, const QString &caption, const QString &folder,
                        const QString &filter);

// Message boxes, the Yes/No question, repainting during long work and the secondary windows.
class QtUiServices : public UiServices {
public:
  explicit QtUiServices(MainWindow &window) : m_window(window) {}
  void message(std::string_view text) override;
  bool askYesNo(std::string_view text) override;
  void notice(std::string_view text) override;
  void pump() override;
  void showWindow(WindowId id) override;
  void closeWindow(WindowId id) override;

  // True while pump() lets the event loop run inside an operation.
  bool pumping() const { return m_pumpDepth > 0; }
  // Ends the busy state of an operation (the wait cursor) once it has returned.
  void operationDone();

private:
  QWidget *dialogParent() const;

  MainWindow &m_window;
  QElapsedTimer m_sincePaint;
  int m_pumpDepth = 0;
  bool m_busyCursor = false;
};

} // namespace polishsim
