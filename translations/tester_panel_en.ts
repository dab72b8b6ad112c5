<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>polishsim::TesterPanel</name>
    <message>
        <source>格子 (mm、外側 +)</source>
        <translation>Grating (mm, outside +)</translation>
    </message>
    <message>
        <source>ロンキー格子の曲率中心 R からの位置 (mm)。鏡から遠ざかる向きが +。</source>
        <translation>The Ronchi grating's position from the centre of curvature R (mm); away from the mirror is +.</translation>
    </message>
    <message>
        <source>ナイフ (mm)</source>
        <translation>Knife (mm)</translation>
    </message>
    <message>
        <source>自動</source>
        <translation>auto</translation>
    </message>
    <message>
        <source>ナイフエッジの曲率中心 R からの位置 (mm、外側 +)。空欄なら目標の面の70 % ゾーンの焦点。ナイフは +x（右）から入ります。</source>
        <translation>The knife-edge's position from the centre of curvature R (mm, outside +). Empty: the focus of the target's 70 % zone. The knife comes in from +x (the right).</translation>
    </message>
    <message>
        <source>本/インチ</source>
        <translation>Lines/inch</translation>
    </message>
    <message>
        <source>ロンキー格子の線数（1 インチあたり）。</source>
        <translation>Lines per inch of the Ronchi grating.</translation>
    </message>
    <message>
        <source>光源 (mm)</source>
        <translation>Source (mm)</translation>
    </message>
    <message>
        <source>ピンホール光源の直径 (mm)。ナイフの影のぼけになります。</source>
        <translation>Diameter of the pinhole source (mm); it softens the knife's shadow.</translation>
    </message>
    <message>
        <source>中央遮蔽 (%)</source>
        <translation>Obstruction (%)</translation>
    </message>
    <message>
        <source>中央遮蔽の直径（鏡の直径に対する %）。0 でなし。</source>
        <translation>Diameter of the central obstruction (% of the mirror's diameter); 0 for none.</translation>
    </message>
    <message>
        <source>研磨前</source>
        <translation>Before</translation>
    </message>
    <message>
        <source>研磨後</source>
        <translation>After</translation>
    </message>
    <message>
        <source>測定</source>
        <translation>Measured</translation>
    </message>
    <message>
        <source>目標</source>
        <translation>Target</translation>
    </message>
    <message>
        <source>写真</source>
        <translation>Photo</translation>
    </message>
    <message>
        <source>ロンキー</source>
        <translation>Ronchi</translation>
    </message>
    <message>
        <source>フーコー</source>
        <translation>Foucault</translation>
    </message>
    <message>
        <source>写真を読む…</source>
        <translation>Load photo…</translation>
    </message>
    <message>
        <source>テストの写真（鏡の円が高さいっぱいになるよう切り抜いたもの）を、計算した像と同じ大きさで並べます。</source>
        <translation>Shows a photo of your test (cropped so that the mirror's disc fills its height) beside the computed pictures at the same size.</translation>
    </message>
    <message>
        <source>点滅</source>
        <translation>Blink</translation>
    </message>
    <message>
        <source>写真と選んだ像を交互に表示します。</source>
        <translation>Shows the photo and the chosen picture in turn.</translation>
    </message>
    <message>
        <source>像を PNG 保存…</source>
        <translation>Save pictures as PNG…</translation>
    </message>
    <message>
        <source>（写真なし）</source>
        <translation>(no photo)</translation>
    </message>
    <message>
        <source>固定光源（R）</source>
        <translation>Fixed source (at R)</translation>
    </message>
    <message>
        <source>移動光源</source>
        <translation>Moving source</translation>
    </message>
    <message>
        <source>研磨前（測定）</source>
        <translation>Before (measured)</translation>
    </message>
    <message>
        <source>ナイフは R %1 mm、+x（右）から</source>
        <translation>Knife at R %1 mm, from +x (the right)</translation>
    </message>
    <message>
        <source>（目標の 70 % ゾーンの焦点）</source>
        <translation> (the focus of the target's 70 % zone)</translation>
    </message>
    <message>
        <source>写真を読めません: %1
ファイルがありません。</source>
        <translation>Cannot read the photo: %1
The file does not exist.</translation>
    </message>
    <message>
        <source>写真を読めません: %1
大きすぎます（64 MiB まで）。</source>
        <translation>Cannot read the photo: %1
It is too large (64 MiB at most).</translation>
    </message>
    <message>
        <source>写真を読めません: %1
%2</source>
        <translation>Cannot read the photo: %1
%2</translation>
    </message>
    <message>
        <source>テストの写真を読む</source>
        <translation>Load a photo of the test</translation>
    </message>
    <message>
        <source>画像 (*.png *.jpg *.jpeg *.bmp *.tif *.tiff)</source>
        <translation>Images (*.png *.jpg *.jpeg *.bmp *.tif *.tiff)</translation>
    </message>
    <message>
        <source>像がありません。</source>
        <translation>There are no pictures.</translation>
    </message>
    <message>
        <source>PNG に変換できませんでした。</source>
        <translation>The pictures could not be encoded as PNG.</translation>
    </message>
    <message>
        <source>テスターの像を PNG で保存</source>
        <translation>Save the tester pictures as PNG</translation>
    </message>
    <message>
        <source>PNG 画像 (*.png)</source>
        <translation>PNG images (*.png)</translation>
    </message>
    <message>
        <source>PNG 保存</source>
        <translation>Save PNG</translation>
    </message>
    <message>
        <source>保存できませんでした。
%1</source>
        <translation>Could not save.
%1</translation>
    </message>
</context>
</TS>
