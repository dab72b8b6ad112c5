// SPDX-License-Identifier: GPL-3.0-or-later

// Linked into the test programs that run polishsim-batch: without --lang the batch speaks the
// locale's language, and these tests read its Japanese messages, so every batch they start runs
// as in a Japanese session (LC_MESSAGES only, LC_ALL out of the way; numbers and the character
// set stay as the machine has them). A test that checks the locale's choice sets its own.
#include <cstdlib>

namespace {

const bool kJapaneseMessages = [] {
  ::unsetenv("LC_ALL");
  ::setenv("LC_MESSAGES", "ja_JP.UTF-8", 1);
  return true;
}();

} // namespace
