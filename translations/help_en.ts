<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Help</name>
    <message>
        <source>　
　＊＊＊＊　カナベルの 使い方  ＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊
　　　　　　　　　　　
　　　　ストロークは、単振動（Ｘ，Ｙの合成）による方法と、マウスにより与える方法があります。
　　　　計算のメッシュは、２０１ｘ２０１で行っています。
　　　　研磨量は、ツールと接して移動した距離で、面圧を考慮する場合は、距離に圧力を乗じています。
　　　　研磨量は、相対的なもので一番磨けた場所を白（最大輝度）としています。
　　　　複数起動できます。ＯＬＫＵ．ＩＮＩを介してパラメータをやりとりできます。
　　　　パラメータの値は、全て保存されます（ファイル名：OLKU.INI）。削除すれば初期状態に戻ります。
　　　　鏡の半径は、０．５です。
　　　　　　　　　　　　　　　　　　　　　　　　　　　
　Ｘストローク　左右方向のストローク振幅（±）です。
　Ｙストローク　前後方向のストローク振幅（±）です。
　Ｘずらし　　　左右方向ストロークの中心です。
　Ｙずらし　　　前後方向ストロークの中心です。
　Ｙ振動比　　　左右方向１に対する、前後方向の振動数の比率です。
　位相角度　　　ＸとＹの位相差を与えます。内部的には９０度更に与えてます。単位は度（deg）
　　　　　　　　Ｙ振動比：２、位相角度：４５度でＶ字ストローク、
　　　　　　　　Ｙ振動比：２、位相角度：９０度で横８の字になります。
　ツール半径　　０．５が同径になります。面圧を考慮しない場合は、任意に指定できます。

　＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿
　　　　　　　　　　　　　　　　　　　　　　　
　S-KEY 　　　    ショートカットキーを有効にします。（任意ストロークでない場合）
　　　　
　　　　↓→←↑　　　　　　ストロークの中心を移動
　　　　Ｗ（Shift + Ｗ　）　ストローク幅　（Ｘ方向）の増減　
　　　　Ｈ（Shift + Ｈ　）　ストローク高さ（Ｙ方向）の増減　
　　　　Ｓ（Shift + Ｓ　）　Ｙ振動比の増減　
　　　　Ｐ（Shift + Ｐ　）　位相角度の増減　　
　　　　Ｒ（Shift + Ｒ　）　ツール半径の増減　　
　　　　　　
　　　　(注）上記のキーをテキストなどに入力しても、機能してしまいます。　
　　　　　　　　
　＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿
　　　　　　　　　　　　　　　　　　　　　　　
　[ボタン]の説明
　黒板消　　　　　　図形を消去します。
　磨き　　　　　　　回転を止めてストローク行った場合の研磨量を積算します。
　　　　　　　　　　結果の積算は、[クリア指定]により決まります。
　　　　　　　　　　積算回数は、[磨きクリア]の右に表示されている値です。
　　　　　　　　　　ステップは、右の値ｘ／３６０を使用します。整数倍して３６０度になる数を指定します。
　　　　　　　　　　任意ストロークの場合ステップは、ストローク定義の移動ステップで指定します。
　　　　　　　　　　図形の白い部分が、最も磨かれた部分です。
　全周平均　　　　　磨きの結果を３６０度回転し加算します。　加算ステップは、右の値ｘ／３６０を使用します。
　　　　　　　　　　通常整数倍して３６０度になる数を指定しますが、ストロークが（楕）円の場合、磨きのステップと
　　　　　　　　　　同じ値にすると平均化されません。細かくするか、割りきれない数字の方が平均化する場合もあります。
　　　　　　　　　　図（中上）の白に部分が一番磨けた部分です。
　一度に　　　　　　磨きと全周平均を一度に行います。
　　　　　　　　　　さらに、曲率変化にチェックがあれば、曲率変化のグラフ表示を行います。
　ストローク軌跡　　上になった方の中心の軌跡を表示します。左下の図形。
　(面圧確認)　　　　中上のマウス左クリックで、カーソルをツールの中心とした面圧を表示します。(ボタン廃止）
　            　　　白の部分が圧力が高い部分です。シミュレーション結果には影響を与えません。
　　　　　　　　　　中下のグラフは、Ｙ＝０（Ｘ軸上）の面圧です。
　　　　　　　　　　max = xxxxx　はｘ軸上の最大面圧ではなく、全体での面圧最大値です。
　　　　　　　　　　緑色の円が鏡、黄色の円がツールです。
　面圧考慮　　　　　チェックを入れると面圧を考慮します。使用可能なツール径は下記。
  　                MOT:　0.50 0.49 0.48 0.45 0.40 0.35 0.30 0.25 0.20 0.15 0.10
  　                TOT:　0.50      0.48 0.45 0.40 0.35 0.30 0.25 0.20 0.15 0.10
　釣合面圧　　　　　チェックすると、組み込みの面圧テーブルの代わりに、力とモーメントが荷重と釣り合う線形の面圧（Ｐ＝Ａｘ＋Ｂ、負になる所は浮く）をどのツール半径にも計算して使います（設定 PP_MODEL）。
　　　　　　　　　　違いが出るのは鏡より小さいツールを上にして鏡の縁からはみ出させるときで、組み込みテーブルはそこで縁の面圧と中心から縁への研磨量を大きく見積もります。
　任意ストローク　　ストローク定義によるストロークを使用します。
　メッシュ有無　　　チェックを入れると中上、左上にメッシュを表示します。
　ＭＯＴ、ＴＯＴ　　ＭＯＴ：鏡が上になります。　ＴＯＴ：ツールが上になります。
　クリア指定　　　　チェックすると磨きデータを常にクリアして、磨きデータを計算します。磨きデータは積算されません。
　　　　　　　　　　チェックしない場合、磨きデータを積算します。[磨きクリア]ボタンをクリックしたときにデータをクリアします。
　曲率絶対値　　　　チェックすると曲率グラフを絶対値で表示します。
　          　　　　チェックしないとすると曲率グラフを相対値で表示します。（鏡周を基準）
　Ｓａｖｅ　　　　　終了時に行うパラメータ（ＯＬＫＵ．ＩＮＩ）のセーブを行います。ＯＬＫＵを複数起動し、同一パラメータ
　　　　　　　　　　を受け渡す場合に使用できます。他に渡す為でセーブする。　　　　　　
　Ｌｏａｄ　　　　　起動時に行うパラメータ（ＯＬＫＵ．ＩＮＩ）の再ロードを行います。ＯＬＫＵを複数起動し、同一パラメータ
　　　　　　　　　　を受け渡す場合に使用できます。他でセーブしたものをロードする。
　　　　　　
　面圧計算のパラメータ計算条件　　（　Ｐ　=　Ａｘ + Ｂ　の係数計算時の条件 ）　　　
　　　　　　　　　　モーメントの積分刻み　：　0.002　（長さ）　　 　　　　
　　　　　　　　　　モーメントの収束条件　：　0.0000002 以下　
　　　　　　　　　　全圧力の正規化条件　　：　0.0002　以下　（均等過重を１として面積×１に対して） 　　
　＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿
　　　　　　　　　　　　　　
　ストローク定義の方法　　
　　[折線]　　　　マウス左クリックで、データを１つ（軌跡）登録します。最大３５０個。
　　　　　　　　　マウス右クリックでデータを１つ取り消します。

　　[曲線]　　　　[曲線]ボタンをクリックし、鏡面（ツール）上で左クリックすると曲線の登録が始まります。
　　　　　　　　　実際は細かい折線で、小さい赤丸が折線の区切り目です。終了は、左クリックです。
　　間隔　　　　　小さくすると曲線入力でと細かい表現ができますが、シミュレーション時間がかります。
　　移動ステップ　シミュレーションの実行単位です。１ドットが最小単位です。移動ステップが大きい場合は、が間がかかります。
　　　　　　　　　左上の画像の斑が多い場合は、誤差が多いことを表しています。
　　[初期化]　　　データを全てクリアします。　　
　　[軌跡表示]　　登録データを表示します。　
　　　　　　　　　上の数字は、データの登録数で「空」は登録データなし、０は始点のみありの意味です。
　　　　　　　　
　　定義したデータは保存されます。起動フォルダのOLKU.INIを別名で保存すれば後で再度使用できます。
　　　　　　　　　　　　　　
　＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿
　　　　　　　　　　　　　　
　面圧データの出力　内部に持っている面圧データは、Ｅｘｃｅｌ形式で外部に出力できます。ＶＢのソ－ス形式ですが使たい方はどうぞ。
　　　　　　　　　　画面を最大にすると、右下に[面圧Excel]がありますがこれでC:\abc.xlsに出力できます。
　　　　　　　　　　但し面圧データは、ツールのサイズ、ＴＯＴかＭＯＴでも違います。
　　　　　　　　　　Ｅｘｃｅｌ出力前に、ツールサイズとＴＯＴかＭＯＴを指定して面圧を表示しておいて下さい。
　面圧計算　　　　　内部にないデータは、計算可能です。まずツールサイズ（０．５以下）を指定し、ＴＯＴかＭＯＴを選択しておきます。
　　　　　　　　　　全画面で右下に開始、終了（ずらした量）を入れます。単位は、０．００５。[Ａ，Ｂクリア],[ＡＢ計算]で計算開始です。
　　　　　　　　　　ロジックがイマイチであまりギリギリまでずらすと収束しません（メッセージが出る）。
　　　　　　　　　　グラフの腺は、水色が面圧の傾き、紫がモーメントのグラフ、黄色が面積です。
　　　　　　　　　　結果は、[面圧Excel]で出力できます。計算した結果で、シミュレーションはできません。
</source>
        <translation> 
 ****  How to use Kanaberu  *********************************************
 
     Kanaberu simulates the wear of a mirror under a round tool (pitch lap or sub-diameter tool).
     The stroke is either harmonic (an X and a Y oscillation added together) or drawn with the mouse.
     The mirror is computed on a mesh of 201 x 201 points; its radius is 0.5, and all lengths are
     in these units (a tool of radius 0.5 is a full-size tool).
     The polish amount at a point is the distance it travelled in contact with the tool; with
     contact pressure switched on, that distance is weighted by the pressure under the tool.
     Polish amounts are relative: the most worn place is drawn white (full brightness).
     Every value is kept in olku.ini in the data folder; delete the file to start from the defaults.
     Several copies may run at once and hand their values to each other through olku.ini.
 
 Parameters
 X stroke      Half the stroke length from side to side (the tool moves +/- this much).
 Y stroke      Half the stroke length front to back.
 X offset      Centre of the side-to-side stroke (moves the W stroke or the overhang sideways).
 Y offset      Centre of the front-to-back stroke.
 Y ratio       Frequency of the front-to-back motion for one side-to-side cycle.
 Phase         Phase between X and Y in degrees (90 degrees are added inside).
               Y ratio 2 with phase 45 gives a V stroke; Y ratio 2 with phase 90 a lying figure 8.
 Tool rad.     0.5 is a tool the size of the mirror. Without contact pressure any radius works.
 
 ___________________________________________________________________________________________________
 
 S-KEY         Switches the keyboard shortcuts on (not with &quot;Freehand&quot;):
 
     Arrow keys          move the centre of the stroke
     W (Shift+W)         widen (narrow) the stroke in X by 0.01
     H (Shift+H)         lengthen (shorten) the stroke in Y by 0.01
     S (Shift+S)         raise (lower) the Y ratio by 1
     P (Shift+P)         raise (lower) the phase by 1 degree
     R (Shift+R)         enlarge (reduce) the tool radius by 0.05
 
     Note: the keys act even while you type them into a text box.
 
 ___________________________________________________________________________________________________
 
 Buttons
 Erase              Clears the pictures.
 Polish             Adds the wear of one stroke cycle with the mirror not turning (top-left picture).
                    Whether it adds to the earlier passes depends on &quot;Clr each&quot; (clear each
                    time); the number of passes is shown right of &quot;Clear&quot;.
                    Step: the tool advances by step/360 of the cycle; choose a step that divides 360.
                    For a drawn stroke the step is the movement step of the stroke window.
                    The white parts of the picture are the most polished zones.
 Avg 360°           Turns the polish result through 360 degrees and adds it up, as the mirror turns
                    on the stand; it advances by the step/360 at its right. Usually a step that
                    divides 360; for a circular or elliptical stroke the same step as the pass does
                    not average well: a finer step, or one that does not divide 360, is better.
                    White in the top-centre picture is the most polished zone.
 All at once        Polish and full-circle average in one go, and the curvature graph when
                    &quot;Curvature&quot; is ticked.
 Stroke track       Draws the path of the centre of the upper disc (bottom-left picture).
 (Pressure map)     A left click on the top-centre picture shows the contact pressure with the tool
                    centred on the cursor; white is high pressure. It does not change the simulation.
                    The graph below it is the pressure along Y = 0 (the X axis).
                    &quot;max = ...&quot; is the highest pressure anywhere, not only on the X axis.
                    The green circle is the mirror, the yellow one the tool.
 Pressure           Weights the wear by the contact pressure. Tool radii with pressure data:
                    MOT:  0.50 0.49 0.48 0.45 0.40 0.35 0.30 0.25 0.20 0.15 0.10
                    TOT:  0.50      0.48 0.45 0.40 0.35 0.30 0.25 0.20 0.15 0.10
 Balanced P.        Instead of the built-in pressure tables, uses for any tool radius the linear pressure
                    (P = Ax + B, lifting off where it would go negative) whose force and moment balance the
                    load (setting PP_MODEL). It differs when a tool smaller than the mirror rides on top past
                    the mirror's edge: there the built-in tables overstate the pressure at the edge and the
                    removal from the centre to the edge.
 Freehand           Uses the stroke drawn in the stroke-definition window.
 Mesh               Draws mesh lines over the top-left and top-centre pictures.
 MOT, TOT           MOT: mirror on top (mirror over tool).  TOT: tool on top.
 Clr each           Clears the polish data before every pass, so passes do not add up.
                    Unticked, passes add up until &quot;Clear&quot; is pressed.
 Absolute           Draws the curvature graph in absolute values; unticked, relative to the edge.
 Save               Writes the values to olku.ini now (as on closing), to hand them to another copy.
 Load               Reads olku.ini again (as on starting), to take values saved by another copy.
 
 Contact-pressure coefficients (P = A x + B) are computed with these settings:
                    integration step of the moment:    0.002 (length)
                    convergence of the moment:         0.0000002 or less
                    normalisation of the total load:   0.0002 or less (uniform load 1 x area)
 ___________________________________________________________________________________________________
 
 Defining a stroke (stroke-definition window)
   [Polyline]       Each left click adds one point of the path (at most 350);
                    a right click takes the last point back.
 
   [Curve]          Press [Curve], then left-click on the mirror (tool) to start a curve; a second
                    left click ends it. The curve is a fine polyline; small red circles mark its points.
   Spacing          Smaller spacing follows the curve more finely but the simulation takes longer.
   Step (dots)      The unit of the simulation along the path, 1 dot at least. A large step is quick
                    but coarse: a blotchy top-left picture means the step is too large.
   [Clear]          Removes every point.
   [Show track]     Draws the stored path.
                    The number at the top counts the points: &quot;none&quot; means no path, 0 a start point only.
 
   The path is saved in olku.ini; keep a copy of olku.ini under another name to use it again.
 
 ___________________________________________________________________________________________________
 
 Pressure data export  The built-in contact-pressure data can be written as a spreadsheet.
                    Maximise the window: [Pressure xlsx] at the bottom right writes abc.xlsx into
                    the data folder. The data differ with the tool size and with TOT or MOT, so set
                    the tool size and TOT or MOT and show the pressure map before exporting.
 Pressure calculation  Data the program lacks can be computed. Set the tool size (0.5 or less) and
                    TOT or MOT; in the maximised window enter Start and End (tool offsets in units of
                    0.005) at the bottom right, then press [Clear A, B] and [Compute A, B].
                    With too much overhang the calculation may not converge (a message says so).
                    Graph lines: light blue the pressure slope, purple the moment, yellow the area.
                    [Pressure xlsx] writes the result; the simulation itself does not use it.
</translation>
    </message>
    <message>
        <source>　
　＊＊＊＊　曲率変化 ＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊
　　研磨前の曲率（赤）と研磨後の曲率（緑）放物面の曲率（青）をグラフで表示します。　　　
　　曲率が同じ場合は、赤と緑が重なりますが、研磨前の曲率（赤）を優先します。
　　最初は、　x=1/2*c*y^2+1/8*ε*c^3*y^4　　　に研磨量を加算して曲率を計算します。　　
　　　　　　　c=1/曲率半径、ε=1-e^2　　　　　　　　　　
　　　　　　　ε&lt;0：双曲面、ε=0：放物面、0&lt;ε&lt;1：楕円面、ε=1：球面、ε&gt;1：偏球面　　
　　　　　　　　
　ε　　　　　　研磨前の曲面を与えます。
　近似次数、サンプル数　　　
　　　　　　　　研磨量の値を多項式で近似し（最小自乗法）、滑らかな量にします。近似次数は、その多項式の次数。
　　　　　　　　上記の展開式の様に、修正時の研磨量は、４次式の量ですから次数を下げると曲率の変動が分かりにくくなります。
　　　　　　　　研磨量が不連続の場合で、次数が多いとオーバーシュート（アンダーシュート）が発生しますがそう思って見て下さい。
　　　　　　　　サンプル数は、近似する場合に使用するデータ数です。およそ７から１９９まで使用できます。
　　　　　　　　研磨量の茶色の線は、滑らかに（補正した）した研磨量です。
　　　　　　　
　　　　　　　　＊＊＊＊補正の方法＊＊＊＊
　　　　　　　　研磨量のデータ－は、鏡周から鏡周まで２００個あります。
　　　　　　　　例としてサンプル数が２１の場合、左端から２１個のデータを使用し、最小自乗方で近似して左から９個
　　　　　　　　（２１の約半分）のデータを求めます。あとは２１個のデータを右に１個ずつずらしながら、１点ずつ求めてゆきます。
　　　　　　　　サンプル数が多くなれば、全体で平均化され、少なければ細かい変化が表現されます。
　　　　　　　
　Ｆ＝　　　　　口径２００ｍｍでのＦナンバー
　曲率変化　　　クリックすと曲率変化グラフが表示されます。 
　研磨量　　　　研磨量を調整します。 
　細かく　　　　チェックを入れると、研磨量の調整を細かくします。
　　　　　　　　
　_______________________________________________________________________________________________　

　
　　　　****　再研磨機能　***
　　　　　　　　シミュレーションの結果を元に、あらたにシミュレーションをする機能です。
　　　　　　　　面の形状データを保存し、次々にシミュレーションができます。
　 　　　　　　　　
　面セーブ　　　面の形状（高さ）をファイルに出力します。　ファイル名は、　ＭＥＮｘｘ．ＩＮＩ　で、ｘｘは、ボタンの右　
　　　　　　　　で指定します。（ブランク可能）。緑色の曲率の元データが保存されます。（研磨量がゼロの場合は、赤のデータ。）
　面ロード　　　面の形状（高さ）をファイルから入力します。　ファイル名は、　ＭＥＮｘｘ．ＩＮＩ　で、ｘｘは、ボタン。
　　　　　　　　の右で指定します。（ブランク可能）。ロードしたデータをベースにシミュレーションができます。
　元滑らか　　　曲率の元データ（赤色）がギザギザの場合、データを滑らかにできます。データにより滑らかにならない場合もあります。
　　　　　　　　近似次数、サンプル数が指定できます。結果は、赤の腺です。実行後は、元データが内部で置き換わります。
　　　　　　　　振り返し可能で、改善される場合もあります。（ひどくなる場合もあり）
　　　　　　　　元に戻す場合は、[面ロード]を実行します。
　　　　　　　　滑らかにしたデータを保存する場合は、研磨慮をゼロにして[面セーブ]すれば保存できます。
　再研磨　　　　チェックを入れた場合は、[面ロード]したデータを元データとしてシミュレーションをします。
　　　　　　　　チェックを入れない場合は、εから面を生成し、使用します（今までの機能）。
　　　　　　　　
　 
　 　　　　　　オペレーションパターン（例）
　 　　　　　　　１．　再研磨チェックなしで、ε＝１（球面）で実行。　　　
　 　　　　　　　２．　研磨量を調整し、[面セーブ]、[面ロード]、再研磨にチェックを入れる。　　
　　　　　　　　 ３．　ストロークを変更し、実行する。赤がロードしたベースの面。
　　　　　　　　 ４．　研磨量を調整し、[面セーブ]　　　・・・・・・
　　　　　　　　

</source>
        <translation> 
 ****  Curvature change  ****************************************
   The graph shows the curvature before polishing (red), after polishing (green) and of the
   paraboloid (blue). Where red and green coincide, red is drawn.
   The surface before polishing is   x = 1/2*c*y^2 + 1/8*e*c^3*y^4   (e = epsilon);
   the polish amount is added to it and the curvature computed along the radius.
               c = 1/radius of curvature,  e = 1 - (eccentricity)^2
               e &lt; 0: hyperboloid,  e = 0: paraboloid,  0 &lt; e &lt; 1: ellipsoid,
               e = 1: sphere,  e &gt; 1: oblate spheroid
 
 ε=            The conic of the surface before polishing.
 Degree, Samples
                The polish amount is smoothed by a least-squares polynomial; Degree is its degree.
                The figuring wear is of 4th order (see the series above): with a lower degree the
                change of curvature hardly shows. Where the wear jumps (a turned-down edge, a zone),
                a high degree overshoots (undershoots); read the graph with that in mind.
                Samples is the number of points each fit uses, from about 7 to 199.
                The brown line of the polish amount is the smoothed amount.
 
                ****  How the smoothing works  ****
                The polish amount has 200 points from edge to edge. With 21 samples, for example,
                the first 21 points are fitted and the first 9 (about half of 21) values are taken
                from the fit; then the 21-point window moves right one point at a time, giving one
                value each. More samples average more; fewer show finer detail.
 
 F=             The F-number for an aperture of 200 mm.
 Curvature      Draws the curvature-change graph.
 Amount         Scales the polish amount (the scroll bar).
 Fine           Finer steps of the polish amount.
 
 _______________________________________________________________________________________________
 
 
       ****  Re-polishing  ****
                A simulation can start from the result of an earlier one: save the surface,
                load it, and polish on, as often as you like.
 
 Save surf      Writes the surface (heights) to the file MENDTxx.ini in the data folder, xx being
                the text right of the button (may be empty). The data of the green curve are
                saved (the red one when the polish amount is zero).
 Load surf      Reads the surface from MENDTxx.ini, xx being the text right of the button (may be
                empty). The simulation can then start from that surface.
 Smooth         Smooths the base surface (red) when it is ragged; some data will not smooth.
                Degree and Samples apply; the result is the red line and replaces the base inside.
                It can be repeated and may improve the data (or make them worse).
                [Load surf] brings the original back.
                To keep the smoothed data, set the polish amount to zero and press [Save surf].
 Repolish       Ticked: the simulation starts from the surface read by [Load surf].
                Unticked: the surface is made from ε (the usual way).
 
 
                A way of working (example)
                  1.  Repolish unticked, ε = 1 (a sphere): run.
                  2.  Adjust the polish amount, [Save surf], [Load surf], tick Repolish.
                  3.  Change the stroke and run; red is the loaded base surface.
                  4.  Adjust the polish amount, [Save surf] ... and so on.
 
</translation>
    </message>
</context>
</TS>
