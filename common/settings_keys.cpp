#include "common/settings_keys.h"

#include <array>

#include "common/form.h"

namespace polishsim {
namespace {

constexpr int id(Main m) { return Form::idx(m); }
constexpr int id(StrokeCtl s) { return Form::idx(s); }

using K = SettingKind;

constexpr std::array<SettingKey, 28> kKeys{{
    {"XL", K::MainBox, id(Main::Text11), "0.05"},
    {"YL", K::MainBox, id(Main::Text6), "0.30"},
    {"OX", K::MainBox, id(Main::Text8), "0.00"},
    {"OY", K::MainBox, id(Main::Text16), "0.00"},
    {"HZ", K::MainBox, id(Main::Text12), "01"},
    {"XK", K::MainBox, id(Main::Text13), "000"},
    {"TL", K::MainBox, id(Main::Text17), "0.50"},
    {"MS", K::MainBox, id(Main::Text9), "036"},
    {"AS", K::MainBox, id(Main::Text10), "036"},
    {"PX", K::MainBox, id(Main::Text14), "0.20"},
    {"PY", K::MainBox, id(Main::Text15), "0.00"},
    {"DOT", K::StrokeBox, id(StrokeCtl::Text1), "06"},
    {"SMP", K::StrokeBox, id(StrokeCtl::Text2), "05"},
    {"EPS", K::MainBox, id(Main::Text19), "0.5"},
    {"JSU", K::MainBox, id(Main::Text21), "4"},
    {"FNO", K::MainBox, id(Main::Text22), "5.00"},
    {"DTN", K::MainBox, id(Main::Text23), "31"},
    {"MSV", K::MainBox, id(Main::Text20), "    "},
    {"MLD", K::MainBox, id(Main::Text24), "    "},
    {"PP_FLG", K::Flag, id(Main::Check1), "1"},
    {"MS_FLG", K::Flag, id(Main::Check3), "1"},
    {"ST_FLG", K::Flag, id(Main::Check2), "0"},
    {"CL_FLG", K::Flag, id(Main::Check4), "1"},
    {"RR_FLG", K::Flag, id(Main::Check5), "1"},
    {"RP_FLG", K::Flag, id(Main::Check6), "1"},
    {"SK_FLG", K::Flag, id(Main::Check8), "1"},
    {"RA_FLG", K::Flag, id(Main::Check9), "1"},
    {"MT_FLG", K::Option, id(Main::Option1), "1"},
}};

} // namespace

std::span<const SettingKey> settingKeys() { return kKeys; }

std::string_view settingDefault(Main control) {
  for (const SettingKey &k : kKeys) {
    if (k.kind != SettingKind::StrokeBox && k.control == id(control)) {
      return k.defaultText;
    }
  }
  return {};
}

std::string_view settingDefault(StrokeCtl control) {
  for (const SettingKey &k : kKeys) {
    if (k.kind == SettingKind::StrokeBox && k.control == id(control)) {
      return k.defaultText;
    }
  }
  return {};
}

} // namespace polishsim
