#pragma once

#include <filesystem>

namespace polishsim {

// The folder of the settings file, the surface files and the exports: the program's own folder
// when it is writable (a portable install: copies share olku.ini there), otherwise the per-user
// configuration folder.
std::filesystem::path chooseDataFolder(const std::filesystem::path& programFolder);

} // namespace polishsim
