// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/settings_file.h"
#include "common/ini_file.h"

// The settings of a batch run: the settings file with the command line's overrides applied, as
// one in-memory document that the window's own load routine reads.
namespace polishsim::batch {

// True for the keys of the settings file: the box and flag keys, BL_END and the stroke keys
// STX/STY/SPX/SPY followed by an index 000..350. Case is ignored, as in the file.
bool isSettingsKey(std::string_view key);

// Every key the load reads, with its value text (stored value or default, trailing blanks
// removed), in reading order; the stroke keys for k = 0..blEnd.
std::vector<std::pair<std::string, std::string>> readAllSettings(const IniDocument &doc, int blEnd);

// A private folder holding the document as olku.ini, for the load routine to read; removed
// again with the object.
class StagedSettings {
public:
  explicit StagedSettings(const IniDocument &doc);
  ~StagedSettings();
  StagedSettings(const StagedSettings &) = delete;
  StagedSettings &operator=(const StagedSettings &) = delete;

  // Empty when the folder or the file could not be made (error() tells why).
  const std::filesystem::path &folder() const { return m_folder; }
  const std::string &error() const { return m_error; }

private:
  std::filesystem::path m_folder;
  std::string m_error;
};

} // namespace polishsim::batch
