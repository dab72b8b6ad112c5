// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <vector>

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

// A program and its arguments as one command line, every word quoted.
inline std::string commandLine(const std::string &program, const std::vector<std::string> &args) {
  std::string cmd = shellQuote(program);
  for (const auto &a : args) {
    cmd.append(" ").append(shellQuote(a));
  }
  return cmd;
}

// Runs a command line through the shell with its standard output discarded and its standard
// error written to errFile (discarded when empty); the exit status, or -1 when the program did
// not end by exiting.
inline int runCommand(std::string cmd, const std::string &errFile = {}) {
  cmd.append(" >/dev/null 2>")
      .append(errFile.empty() ? std::string("/dev/null") : shellQuote(errFile));
  const int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

} // namespace polishsim::test_support
