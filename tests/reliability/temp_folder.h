/*
 * Ties a directory's life to one object; test valid() before using path(), because a failed
 * mkdtemp leaves the path empty.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace polishsim::reliability {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder {
public:
  TempFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "polishsim-rel-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so it needs a modifiable buffer.
    if (mkdtemp(pattern.data()) != nullptr) {
      m_path = pattern;
    }
  }
  ~TempFolder() {
    std::error_code ec;
    if (!m_path.empty()) {
      // A test may have taken the owner's rights away, which would stop remove_all from emptying
      // the folder.
      std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
      std::filesystem::remove_all(m_path, ec);
    }
  }
  // A copy would delete the folder while the other object still uses it.
  TempFolder(const TempFolder &) = delete;
  TempFolder &operator=(const TempFolder &) = delete;

  const std::filesystem::path &path() const { return m_path; }
  bool valid() const { return !m_path.empty(); }

private:
  std::filesystem::path m_path;
};

} // namespace polishsim::reliability
