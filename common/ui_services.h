#pragma once

#include <string>
#include <string_view>
#include <vector>

// What operations need from the outside world besides the canvas: message boxes, the Yes/No
// question, keeping the window alive during long work, and the secondary windows.
namespace polishsim {

enum class WindowId { Stroke, Help1, Help2, Scratch, Figure };

class UiServices {
public:
  virtual ~UiServices() = default;
  // A modal message box with an OK button.
  virtual void message(std::string_view text) = 0;
  // A modal Yes/No question; true for Yes.
  virtual bool askYesNo(std::string_view text) = 0;
  // A notice that does not block (where an exported file went, ...).
  virtual void notice(std::string_view text) { (void)text; }
  // Called often during long operations: the window repaints (throttled); no input is taken.
  virtual void pump() {}
  virtual void showWindow(WindowId id) { (void)id; }
  virtual void closeWindow(WindowId id) { (void)id; }
};

// Records every call and answers the Yes/No question from a script (tests, batch runs).
class RecordingUi : public UiServices {
public:
  void message(std::string_view text) override { messages.emplace_back(text); }
  bool askYesNo(std::string_view text) override {
    questions.emplace_back(text);
    if (answerIndex < answers.size()) {
      return answers[answerIndex++];
    }
    return defaultAnswer;
  }
  void notice(std::string_view text) override { notices.emplace_back(text); }
  void pump() override { ++pumps; }
  void showWindow(WindowId id) override { shown.push_back(id); }
  void closeWindow(WindowId id) override { closed.push_back(id); }

  std::vector<std::string> messages;
  std::vector<std::string> questions;
  std::vector<std::string> notices;
  std::vector<bool> answers;
  std::size_t answerIndex = 0;
  bool defaultAnswer = false;
  long long pumps = 0;
  std::vector<WindowId> shown;
  std::vector<WindowId> closed;
};

} // namespace polishsim
