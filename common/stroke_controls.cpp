// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/stroke_controls.h"

#include <array>

namespace polishsim {
namespace {

using K = ControlKind;

constexpr std::array<ControlSpec, static_cast<std::size_t>(StrokeCtl::Count)> kSpecs{{
    {"Command4", K::Button, "曲線", 5, 3, 38, 24},
    {"Label3", K::Label, "間隔", 48, 8, 25, 15},
    {"Text2", K::TextBox, "03", 76, 5, 35, 18},
    {"Label2", K::Label, "Label2", 166, 9, 37, 15},
    {"Label1", K::Label, "移動ｽﾃｯﾌﾟ(ドット）", 223, 11, 91, 13},
    {"Text1", K::TextBox, "05", 318, 8, 38, 18},
    {"Command2", K::Button, "初期化", 371, 3, 60, 27},
    {"Command3", K::Button, "軌跡表示", 439, 2, 60, 27},
    {"Picture1", K::PictureBox, "", 3, 34, 506, 506},
    {"Command1", K::Button, "曲率", 522, 143, 73, 22, true},
    {"Text3", K::TextBox, "Text3", 520, 8, 50, 18, true},
    {"HScroll1", K::HScrollBar, "", 560, 111, 49, 17, true, -1, 32767},
    {"Command5", K::Button, "Command5", 556, 75, 60, 26, true},
}};

} // namespace

std::span<const ControlSpec> strokeControlSpecs() { return kSpecs; }

} // namespace polishsim
