<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>polishsim::MainWindow</name>
    <message>
        <source>測定データの書き方…</source>
        <translation>How to write a measured mirror's file…</translation>
    </message>
    <message>
        <source>測定読込</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>フーコーテストの読み、測定プロファイル、ゼルニケ項を再研磨の元の面として読みこみます（右クリックで書き方）</source>
        <translation>Brings Foucault readings, a measured profile or Zernike terms in as the base surface for re-polishing (right-click for how to write the file)</translation>
    </message>
</context>
<context>
    <name>MeasuredImport</name>
    <message>
        <source>測定した鏡を読みこむ</source>
        <translation>Import a measured mirror</translation>
    </message>
    <message>
        <source>測定データ (*.txt *.csv *.dat)</source>
        <translation>Measured mirrors (*.txt *.csv *.dat)</translation>
    </message>
    <message>
        <source>すべてのファイル (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>測定データの書き方</source>
        <translation>How to write a measured mirror's file</translation>
    </message>
    <message>
        <source>測定した鏡を読みこむ

テスターの上の鏡を、再研磨の元の面（面ロードと同じ）として読みこみます。読みこむと
再研磨が入り、曲率変化が計算されます。F 値は R / (2 D) になり、面精度の直径は D に
なります。ファイルは読むだけで、書きかえません。面セーブで MENDT…ini にも保存できます。

ファイルは UTF-8 のテキストです。# か ; で始まる行は注釈、「キー = 値」の行が見出し、
ほかの行は数値（空白、タブ、カンマ区切り、小数点は「.」）です。

1. フーコーテストの読み（format = foucault）
   diameter = 直径 D (mm)、radius = 中心の曲率半径 R (mm)、source = moving（光源も動く）
   または fixed（光源固定：読みは 2 倍）、zoneRadius = mean / rms / carlin（省略は mean）。
   行：ゾーンの内側の縁、外側の縁 (mm)、ナイフエッジの読み (mm、ゼロ点は任意)。3 ゾーン以上。
   ゾーン半径：mean = (r1 + r2) / 2、rms = √((r1² + r2²) / 2)、carlin = その二つの平均。
   reduction = field（省略時。フーコーテストの整約プログラムと同じく、各ゾーンの読みを
   そのゾーン半径での法線の足とし、ゾーンの間は h² について直線でつなぎ、面を中心から
   積分します。どの読みもそのまま使います）または smooth（傾きの誤差を 3 項の多項式で
   ならします。ゾーンの細かい形は消えます）。
   readingError = 一つの読みの誤差 (mm、省略は 0.01)。面精度はこの誤差で読みを 200 回
   引き直し、P-V、RMS、ストレール比、修正率のばらつき（±1σ）を示します。
   完全な放物面でも、mean で読むとわずかに補正不足、rms ではわずかに補正過剰に出ます。
   ゾーン法は外側のゾーンより狭いふちのダレを見ません。ふちは測定プロファイルで入れて
   ください。
   ゾーンがすきまなく続くマスクは、面精度のフーコー表のゾーン、ゾーン半径、光源にも
   なり、表の読みをテスターの読みと並べて見られます。

2. 半径方向のプロファイル（format = profile）
   diameter、radius、units = nm / um / mm / waves（waves は wavelength = 波長 nm も）、
   kind = surface（面）または wavefront（波面：半分にします）、
   reference = paraboloid（R の放物面からの誤差）または sag（面の高さそのもの）。
   行：半径 r (mm)、値。中心から縁まで（中心の半径の 10 % までの空きは最初の値で埋めます）。

3. ゼルニケ項（format = zernike）
   diameter、radius、units、kind、numbering = fringe または noll。行：項の番号、係数。
   fringe：Z4 焦点、Z9 球面収差 6ρ⁴ − 6ρ² + 1、Z16 二次の球面収差（正規化なし）。
   noll：Z4、Z11、Z22（√(n + 1) で正規化）。瞳の半径は D / 2。Z1〜Z3 は無視し、
   回転対称でない項（非点収差、コマなど）は使えません。

ゼルニケ項と smooth の読みでは、ピストンと焦点を面精度と同じ面積の重みで取り除きます
（field の読みはピストンだけ：中心の曲率半径は読みのとおり R のままです）。
例：examples/ フォルダの foucault-150-f4.txt、profile-200-f5.txt、zernike-250-f4.5.txt
</source>
        <translation>Importing a measured mirror

Brings the mirror on the tester in as the base surface for re-polishing (as a surface load
does). After the import re-polishing is on and the curvature change is computed. The F-number
becomes R / (2 D) and the figure analysis's diameter becomes D. The file is only read, never
written. The surface can also be saved as MENDT…ini with the surface save.

The file is UTF-8 text. Lines starting with # or ; are comments, "key = value" lines are the
header, the other lines hold numbers (separated by blanks, tabs or commas, decimal point ".").

1. Foucault readings (format = foucault)
   diameter = mirror diameter D (mm), radius = radius of curvature at the centre R (mm),
   source = moving (the source moves with the knife edge) or fixed (fixed source: readings are
   doubled), zoneRadius = mean / rms / carlin (mean when left out).
   Lines: zone inner edge, outer edge (mm), knife-edge reading (mm, any zero point). 3 zones or more.
   Zone radius: mean = (r1 + r2) / 2, rms = √((r1² + r2²) / 2), carlin = the average of the two.
   reduction = field (the default; as the field's reduction programs do, each zone's reading
   is the foot of the normal at its zone radius, joined linearly in h² between zones, and the
   surface is integrated from the centre; every reading is used as read) or smooth (the slope
   errors smoothed by a three-term polynomial; fine zonal structure is lost).
   readingError = the error of one reading (mm, 0.01 when left out). The figure window draws
   the readings 200 times with this error and shows the spread (±1σ) of P-V, RMS, Strehl ratio
   and correction.
   Even a perfect paraboloid reads slightly under-corrected with mean and slightly
   over-corrected with rms.
   A zonal test does not see a turned-down edge narrower than its outer zone; bring the edge
   in with a measured profile.
   A mask whose zones touch also becomes the figure window's Foucault mask (zones, zone
   radius, source), so the table's readings stand beside the ones from the tester.

2. Radial profile (format = profile)
   diameter, radius, units = nm / um / mm / waves (waves also needs wavelength = nm),
   kind = surface or wavefront (a wavefront error is halved),
   reference = paraboloid (error against the paraboloid of R) or sag (absolute surface heights).
   Lines: radius r (mm), value. From the centre to the rim (a gap at the centre of up to 10 % of
   the radius is filled with the first value).

3. Zernike terms (format = zernike)
   diameter, radius, units, kind, numbering = fringe or noll. Lines: term number, coefficient.
   fringe: Z4 defocus, Z9 primary spherical 6ρ⁴ − 6ρ² + 1, Z16 secondary spherical (unnormalised).
   noll: Z4, Z11, Z22 (normalised by √(n + 1)). The pupil radius is D / 2. Z1 to Z3 are dropped;
   terms that are not rotationally symmetric (astigmatism, coma and so on) are refused.

For Zernike terms and smooth readings, piston and focus are removed with the same area weights
as the figure analysis (field readings lose piston only: the radius of curvature at the centre
stays the R the readings give).
Examples: foucault-150-f4.txt, profile-200-f5.txt, zernike-250-f4.5.txt in the examples/ folder
</translation>
    </message>
</context>
<context>
    <name>polishsim::FigureWindow</name>
    <message>
        <source>測定読込…</source>
        <translation>Import measured…</translation>
    </message>
    <message>
        <source>フーコーテストの読み、測定プロファイル、ゼルニケ項を研磨前の面として読みこみます（再研磨が入ります）</source>
        <translation>Brings Foucault readings, a measured profile or Zernike terms in as the surface before polishing (re-polishing is switched on)</translation>
    </message>
</context>
</TS>
