// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <string_view>

namespace polishsim {

// The lines of a text file one by one, whatever ends them: CR LF, LF alone or CR alone (as old
// editors of one system wrote). number() counts every line read so far, blank ones included, so
// a message names the line an editor shows. A last line without an end is a line; a text that
// ends with a line end has no empty line after it.
class TextLines {
public:
  explicit TextLines(std::string_view text) : m_text(text) {}

  bool next(std::string_view &line) {
    if (m_pos >= m_text.size()) {
      return false;
    }
    const std::size_t end = m_text.find_first_of("\r\n", m_pos);
    if (end == std::string_view::npos) {
      line = m_text.substr(m_pos);
      m_pos = m_text.size();
    } else {
      line = m_text.substr(m_pos, end - m_pos);
      m_pos = end + 1;
      if (m_text[end] == '\r' && m_pos < m_text.size() && m_text[m_pos] == '\n') {
        ++m_pos;
      }
    }
    ++m_number;
    return true;
  }

  int number() const { return m_number; }

private:
  std::string_view m_text;
  std::size_t m_pos = 0;
  int m_number = 0;
};

} // namespace polishsim
