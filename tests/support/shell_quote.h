// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

namespace polishsim::test_support {

// The text as one word of a POSIX shell command line (in single quotes), for tests that run the
// programs through std::system or popen.
inline std::string shellQuote(const std::string &s) {
  std::string q = "'";
  for (const char c : s) {
    if (c == '\'') {
      q += "'\\''";
    } else {
      q += c;
    }
  }
  return q + "'";
}

} // namespace polishsim::test_support
