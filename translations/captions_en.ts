<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Caption</name>
    <message>
        <source>測定読込</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>面精度</source>
        <translation>Figure</translation>
    </message>
    <message>
        <source>TOT クロス点</source>
        <translation>TOT cross points</translation>
    </message>
    <message>
        <source>Xずらし</source>
        <translation>X offset</translation>
    </message>
    <message>
        <source>Yずらし</source>
        <translation>Y offset</translation>
    </message>
    <message>
        <source>r1r2面積</source>
        <translation>r1 r2 areas</translation>
    </message>
    <message>
        <source>ε=</source>
        <translation>ε=</translation>
    </message>
    <message>
        <source>メッシュ有無</source>
        <translation>Mesh</translation>
    </message>
    <message>
        <source>一度に</source>
        <translation>All at once</translation>
    </message>
    <message>
        <source>任意ｽﾄﾛｰｸ</source>
        <translation>Freehand</translation>
    </message>
    <message>
        <source>位相角度</source>
        <translation>Phase</translation>
    </message>
    <message>
        <source>使い方</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>使い方２</source>
        <translation>Help 2</translation>
    </message>
    <message>
        <source>元滑らか</source>
        <translation>Smooth</translation>
    </message>
    <message>
        <source>全周平均</source>
        <translation>Avg 360°</translation>
    </message>
    <message>
        <source>再研磨</source>
        <translation>Repolish</translation>
    </message>
    <message>
        <source>初期化</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>曲率</source>
        <translation>Curvature</translation>
    </message>
    <message>
        <source>曲率変化</source>
        <translation>Curvature</translation>
    </message>
    <message>
        <source>曲率絶対値</source>
        <translation>Absolute</translation>
    </message>
    <message>
        <source>曲線</source>
        <translation>Curve</translation>
    </message>
    <message>
        <source>曲面変化１</source>
        <translation>Surface chg 1</translation>
    </message>
    <message>
        <source>未使用</source>
        <translation>unused</translation>
    </message>
    <message>
        <source>研磨後</source>
        <translation>After polish</translation>
    </message>
    <message>
        <source>研磨量</source>
        <translation>Amount</translation>
    </message>
    <message>
        <source>磨き</source>
        <translation>Polish</translation>
    </message>
    <message>
        <source>磨きクリア</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>移動ｽﾃｯﾌﾟ(ドット）</source>
        <translation>Step (dots)</translation>
    </message>
    <message>
        <source>空</source>
        <translation>none</translation>
    </message>
    <message>
        <source>細かく</source>
        <translation>Fine</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>End</translation>
    </message>
    <message>
        <source>軌跡表示</source>
        <translation>Show track</translation>
    </message>
    <message>
        <source>近似次数</source>
        <translation>Degree</translation>
    </message>
    <message>
        <source>開始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>間隔</source>
        <translation>Gap</translation>
    </message>
    <message>
        <source>面セーブ</source>
        <translation>Save surf</translation>
    </message>
    <message>
        <source>面ロード</source>
        <translation>Load surf</translation>
    </message>
    <message>
        <source>面圧パラメータ計算</source>
        <translation>Pressure calc.</translation>
    </message>
    <message>
        <source>面圧確認</source>
        <translation>Pressure map</translation>
    </message>
    <message>
        <source>面圧考慮</source>
        <translation>Pressure</translation>
    </message>
    <message>
        <source>釣合面圧</source>
        <translation>Balanced P.</translation>
    </message>
    <message>
        <source>面圧Ｅｘｃｅｌ</source>
        <translation>Pressure xlsx</translation>
    </message>
    <message>
        <source>黒板消</source>
        <translation>Erase</translation>
    </message>
    <message>
        <source>Ａ，Ｂ クリア</source>
        <translation>Clear A, B</translation>
    </message>
    <message>
        <source>Ａ，Ｂ　計算</source>
        <translation>A, B test</translation>
    </message>
    <message>
        <source>ＡＢ計算</source>
        <translation>Compute A, B</translation>
    </message>
    <message>
        <source>ＦＩＴ1</source>
        <translation>FIT1</translation>
    </message>
    <message>
        <source>Ｘ=</source>
        <translation>X=</translation>
    </message>
    <message>
        <source>Ｘｽﾄﾛｰｸ</source>
        <translation>X stroke</translation>
    </message>
    <message>
        <source>Ｙ=</source>
        <translation>Y=</translation>
    </message>
    <message>
        <source>Ｙ振動比</source>
        <translation>Y ratio</translation>
    </message>
    <message>
        <source>Ｙｽﾄﾛｰｸ</source>
        <translation>Y stroke</translation>
    </message>
    <message>
        <source>ｒ１、ｒ２クロス点の角度</source>
        <translation>r1 r2 angles</translation>
    </message>
    <message>
        <source>ｒ１ｒ２クロス点</source>
        <translation>r1 r2 cross</translation>
    </message>
    <message>
        <source>ｸﾘｱ指定</source>
        <translation>Clr each</translation>
    </message>
    <message>
        <source>ｻﾝﾌﾟﾙ数</source>
        <translation>Samples</translation>
    </message>
    <message>
        <source>ｽﾃｯﾌﾟ</source>
        <translation>Step</translation>
    </message>
    <message>
        <source>ｽﾄﾛｰｸ定義</source>
        <translation>Define stroke</translation>
    </message>
    <message>
        <source>ｽﾄﾛｰｸ軌跡</source>
        <translation>Stroke track</translation>
    </message>
    <message>
        <source>ﾂｰﾙ半径</source>
        <translation>Tool rad.</translation>
    </message>
</context>
</TS>
