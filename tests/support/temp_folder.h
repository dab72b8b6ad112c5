// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace polishsim::test_support {

// A fresh folder of its own under the system's temporary folder (prefix followed by six random
// characters), removed with everything in it when the object goes. path() is empty when the
// folder could not be made; tests check that before they use it.
class TempFolder {
public:
  explicit TempFolder(std::string_view prefix = "polishsim") {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) != nullptr) {
      m_path = pattern;
    }
  }
  ~TempFolder() {
    if (m_path.empty()) {
      return;
    }
    // A test may have taken away the owner's rights to see what a save does then.
    std::error_code ec;
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
  }
  TempFolder(const TempFolder &) = delete;
  TempFolder &operator=(const TempFolder &) = delete;

  const std::filesystem::path &path() const { return m_path; }

private:
  std::filesystem::path m_path;
};

} // namespace polishsim::test_support
