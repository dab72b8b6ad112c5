// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/measured_help.h"

namespace polishsim {

std::string_view measuredImportHelp() {
  return "測定した鏡を読みこむ\n"
         "\n"
         "テスターの上の鏡を、再研磨の元の面（面ロードと同じ）として読みこみます。読みこむと\n"
         "再研磨が入り、曲率変化が計算されます。F 値は R / (2 D) になり、面精度の直径は D に\n"
         "なります。ファイルは読むだけで、書きかえません。面セーブで MENDT…ini にも保存できます。\n"
         "\n"
         "ファイルは UTF-8 のテキストです。# か ; で始まる行は注釈、「キー = 値」の行が見出し、\n"
         "ほかの行は数値（空白、タブ、カンマ区切り、小数点は「.」）です。\n"
         "\n"
         "1. フーコーテストの読み（format = foucault）\n"
         "   diameter = 直径 D (mm)、radius = 中心の曲率半径 R (mm)、source = "
         "moving（光源も動く）\n"
         "   または fixed（光源固定：読みは 2 倍）、zoneRadius = mean / rms / carlin（省略は "
         "mean）。\n"
         "   行：ゾーンの内側の縁、外側の縁 (mm)、ナイフエッジの読み (mm、ゼロ点は任意)。3 "
         "ゾーン以上。\n"
         "   ゾーン半径：mean = (r1 + r2) / 2、rms = √((r1² + r2²) / 2)、carlin = "
         "その二つの平均。\n"
         "   完全な放物面でも、mean で読むとわずかに補正不足、rms ではわずかに補正過剰に出ます。\n"
         "   ゾーン法は外側のゾーンより狭いふちのダレを見ません。ふちは測定プロファイルで入れて\n"
         "   ください。\n"
         "   ゾーンがすきまなく続くマスクは、面精度のフーコー表のゾーン、ゾーン半径、光源にも\n"
         "   なり、表の読みをテスターの読みと並べて見られます。\n"
         "\n"
         "2. 半径方向のプロファイル（format = profile）\n"
         "   diameter、radius、units = nm / um / mm / waves（waves は wavelength = 波長 nm も）、\n"
         "   kind = surface（面）または wavefront（波面：半分にします）、\n"
         "   reference = paraboloid（R の放物面からの誤差）または sag（面の高さそのもの）。\n"
         "   行：半径 r (mm)、値。中心から縁まで（中心の半径の 10 % "
         "までの空きは最初の値で埋めます）。\n"
         "\n"
         "3. ゼルニケ項（format = zernike）\n"
         "   diameter、radius、units、kind、numbering = fringe または noll。行：項の番号、係数。\n"
         "   fringe：Z4 焦点、Z9 球面収差 6ρ⁴ − 6ρ² + 1、Z16 二次の球面収差（正規化なし）。\n"
         "   noll：Z4、Z11、Z22（√(n + 1) で正規化）。瞳の半径は D / 2。Z1〜Z3 は無視し、\n"
         "   回転対称でない項（非点収差、コマなど）は使えません。\n"
         "\n"
         "読みとゼルニケ項では、ピストンと焦点を面精度と同じ面積の重みで取り除きます。\n"
         "例：examples/ フォルダの foucault-150-f4.txt、profile-200-f5.txt、zernike-250-f4.5.txt\n";
}

} // namespace polishsim
