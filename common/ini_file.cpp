#include "common/ini_file.h"

namespace polishsim {

IniDocument IniDocument::parse(std::string_view) { return {}; }
IniDocument IniDocument::read(const std::filesystem::path&) { return {}; }
std::optional<std::string> IniDocument::value(std::string_view, std::string_view) const {
  return std::nullopt;
}
void IniDocument::set(std::string_view, std::string_view, std::string_view) {}
std::string IniDocument::serialize() const { return {}; }

bool updateIniFile(const std::filesystem::path&, std::string_view, std::span<const IniEntry>,
                   std::string* error) {
  if (error != nullptr) {
    *error = "not written";
  }
  return false;
}

} // namespace polishsim
