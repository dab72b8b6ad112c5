<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<!-- The import's status line and the question on closing with a plan's result unsaved. -->
<context>
    <name>Message</name>
    <message>
        <source>  測定読込: %1 %2 %3、D = %4 mm、R = %5 mm、F = %6。</source>
        <translation>  Imported: %1, %2 %3, D = %4 mm, R = %5 mm, F = %6.</translation>
    </message>
    <message>
        <source>フーコーテストの読み</source>
        <translation>Foucault readings</translation>
    </message>
    <message>
        <source>測定プロファイル</source>
        <translation>measured profile</translation>
    </message>
    <message>
        <source>ゼルニケ項</source>
        <translation>Zernike terms</translation>
    </message>
    <message>
        <source>ゾーン</source>
        <translation>zones</translation>
    </message>
    <message>
        <source>点</source>
        <translation>points</translation>
    </message>
    <message>
        <source>項</source>
        <translation>terms</translation>
    </message>
    <message>
        <source>  ε = %1（測定面の実効値）。</source>
        <translation>  ε = %1 (the measured mirror&apos;s effective ε).</translation>
    </message>
    <message>
        <source>  ε は求められないため空にしました。</source>
        <translation>  The measured mirror gives no ε: the ε box is left blank.</translation>
    </message>
    <message>
        <source>  ゾーンはファイルのもの。</source>
        <translation>  Zones: those of the file.</translation>
    </message>
    <message>
        <source>  ゾーンは等面積の 5 つ。</source>
        <translation>  Zones: 5 of equal area.</translation>
    </message>
    <message>
        <source>  表の研磨前の読みは当てはめた面のもの。</source>
        <translation>  Readings before polishing in the table: fitted to the file&apos;s readings.</translation>
    </message>
</context>
<context>
    <name>Question</name>
    <message>
        <source> 計画を実行した面が保存されていません。面セーブで MENDT%1.ini に保存してから閉じますか？</source>
        <translation> The result of the plan carried out has not been saved. Save it as MENDT%1.ini (Save surf) before closing?</translation>
    </message>
</context>
<!-- A control's own English caption, by its name: the check box 曲率変化 (Check5) runs the
     curvature graph after 一度に; the button 曲率変化 (Command25) is "Curvature". -->
<context>
    <name>ControlCaption</name>
    <message>
        <source>Check5</source>
        <translation>+ Graph</translation>
    </message>
</context>
</TS>
