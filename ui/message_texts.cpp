/*
 * Holds, in one constant array, the Japanese texts that serve as the keys of their translations,
 * and hands them out as a read-only view. Each entry pairs a translation context with a source
 * text, and the same context stands again inside QT_TRANSLATE_NOOP, which marks the text and
 * yields it unchanged. The two contexts must agree, because a translation is looked up by context
 * and exact text together. Leading spaces, line breaks and half-width letters are therefore part
 * of the key: a changed character here needs the same change in the translation files and wherever
 * the message is built.
 */
#include "ui/message_texts.h"

#include <QtGlobal>
#include <array>

namespace polishsim {
namespace {

// QT_TRANSLATE_NOOP marks each text for lupdate, which writes them into translations/.
constexpr std::array kTemplates{
    // Polishing pass and full-circle average.
    TextTemplate{"Message",
                 QT_TRANSLATE_NOOP("Message", " 指定したツール半径の面圧データはありません。")},
    TextTemplate{"Message", QT_TRANSLATE_NOOP("Message", " 面圧テーブル範囲外。 最大%1")},
    TextTemplate{"Message",
                 QT_TRANSLATE_NOOP("Message", " 磨きのステップは１以上の整数にしてください。")},
    TextTemplate{"Message",
                 QT_TRANSLATE_NOOP("Message", " 移動ステップは０以上の数にしてください。")},
    TextTemplate{
        "Message",
        QT_TRANSLATE_NOOP("Message",
                          " 移動ステップが小さすぎます。ストロークの歩数が多すぎて磨けません。")},
    TextTemplate{"Message",
                 QT_TRANSLATE_NOOP("Message", " 全周平均のステップは１以上の整数にしてください。")},
    // Smoothing and curvature.
    TextTemplate{
        "Message",
        QT_TRANSLATE_NOOP("Message",
                          "  近似の計算で数値があふれました。近似次数を小さくしてください。")},
    TextTemplate{"Message",
                 QT_TRANSLATE_NOOP(
                     "Message", "  近似次数が数値ではありません。0 以上の整数を入れてください。")},
    TextTemplate{"Message", QT_TRANSLATE_NOOP("Message", "  近似次数は 0 以上にしてください。")},
    TextTemplate{"Message",
                 QT_TRANSLATE_NOOP(
                     "Message", "  ｻﾝﾌﾟﾙ数が数値ではありません。1 以上の整数を入れてください。")},
    TextTemplate{"Message", QT_TRANSLATE_NOOP("Message", "  ｻﾝﾌﾟﾙ数は 1 以上にしてください。")},
    TextTemplate{"Message", QT_TRANSLATE_NOOP(
                                "Message", "  ｻﾝﾌﾟﾙ数 %1 は大きすぎます。%2 以下にしてください。")},
    TextTemplate{"Message",
                 QT_TRANSLATE_NOOP(
                     "Message", "  ｻﾝﾌﾟﾙ数 %1 が近似次数＋１ = %2 より少ないため近似できません。")},
    TextTemplate{"Message", QT_TRANSLATE_NOOP(
                                "Message", "  面データが読みこまれていないか、データが不正です。")},
    TextTemplate{
        "Message",
        QT_TRANSLATE_NOOP("Message", "  F値が正しくありません。0 以外の数値を入れてください。")},
    TextTemplate{"Message",
                 QT_TRANSLATE_NOOP("Message", "  εが正しくありません。数値を入れてください。")},
    TextTemplate{"Message",
                 QT_TRANSLATE_NOOP("Message", "  F値またはεが極端すぎて面を計算できません。")},
    // Surfaces whose normals are not finite.
    TextTemplate{
        "Message",
        QT_TRANSLATE_NOOP(
            "Message",
            "  読み込んだ面データの %1 が有限の数ではありません。面データを確かめてください。")},
    TextTemplate{"Message",
                 QT_TRANSLATE_NOOP(
                     "Message",
                     "  読み込んだ面データの MEN%1 と MEN%2 の高さが等しく（平らな部分があり）、\n "
                     " 面の法線が光軸と交わりません。面データを確かめてください。")},
    TextTemplate{"Message",
                 QT_TRANSLATE_NOOP("Message", "  "
                                              "読み込んだ面データの高さが極端すぎて、面の法線が有限"
                                              "の値になりません。面データを確かめてください。")},
    TextTemplate{"Message",
                 QT_TRANSLATE_NOOP("Message",
                                   "  F値（%1）が極端すぎて、面の法線が有限の値になりません。\n  "
                                   "F値を確かめてください。")},
    TextTemplate{"Message",
                 QT_TRANSLATE_NOOP("Message",
                                   "  F値（%1）またはε（%2）が極端すぎて、\n  "
                                   "面の法線が有限の値になりません。F値とεを確かめてください。")},
    TextTemplate{"Message",
                 QT_TRANSLATE_NOOP(
                     "Message", "  F値（%1）が大きすぎて面がほとんど平らなため、\n  "
                                "研磨後の面の法線が有限の値になりません。F値を確かめてください。")},
    TextTemplate{"Message",
                 QT_TRANSLATE_NOOP("Message",
                                   "  読み込んだ面データがほとんど平らなため、研磨後の面の法線が\n "
                                   " 有限の値になりません。面データを確かめてください。")},
    TextTemplate{"Message",
                 QT_TRANSLATE_NOOP("Message",
                                   "  研磨による除去量が有限の数になりません。\n  "
                                   "ストロークの点や移動量の値（極端な値）を確かめてください。")},
    TextTemplate{
        "Message",
        QT_TRANSLATE_NOOP(
            "Message",
            "  研磨後の面の法線が有限の値になりません（除去量が極端か、\n  "
            "隣り合う高さが等しくなりました）。研磨量とストロークの値を確かめてください。")},
    TextTemplate{"Message", QT_TRANSLATE_NOOP(
                                "Message", "  面データのファイルを読み込めませんでした。\n  %1")},
    TextTemplate{"Message",
                 QT_TRANSLATE_NOOP("Message", "設定ファイル（olku."
                                              "ini）を読み込めませんでした。既定の値で始めます。\n"
                                              "このファイルは上書きしません。\n%1")},
    TextTemplate{
        "Message",
        QT_TRANSLATE_NOOP(
            "Message",
            "設定ファイル（olku."
            "ini）を保存できませんでした。\n読み込めなかったファイルは上書きしません。\n%1")},
    // Surface files.
    TextTemplate{"Message",
                 QT_TRANSLATE_NOOP("Message",
                                   "  面データのファイル名に使えない文字があります。\n"
                                   "  \\ / : * ? \" < > | 、\"..\" と制御文字は使えません。")},
    TextTemplate{"Message",
                 QT_TRANSLATE_NOOP("Message", "  面データを保存できませんでした。\n  %1\n  %2")},
    TextTemplate{"Message",
                 QT_TRANSLATE_NOOP("Message", "  面データを保存できませんでした。\n  %1")},
    TextTemplate{"Message",
                 QT_TRANSLATE_NOOP("Message", "  面データのファイルがありません。\n  %1")},
    TextTemplate{
        "Message",
        QT_TRANSLATE_NOOP("Message", "  面データのファイルの %1 が数値ではありません。\n  %2")},
    TextTemplate{"Message",
                 QT_TRANSLATE_NOOP("Message", "  面データのファイルの %1 がありません。\n  %2")},
    // Settings file, stroke window.
    TextTemplate{"Message", QT_TRANSLATE_NOOP(
                                "Message", "設定ファイル（olku.ini）を保存できませんでした。\n%1")},
    TextTemplate{"Message", QT_TRANSLATE_NOOP("Message", " 制限を越えました。")},
    // Pressure data: export, calculation.
    TextTemplate{"Message", QT_TRANSLATE_NOOP("Message", " %1を書き出せませんでした。 %2\n%3")},
    TextTemplate{"Message", QT_TRANSLATE_NOOP("Message", " %1を書き出しました。 %2")},
    TextTemplate{"Message", QT_TRANSLATE_NOOP("Message", "面圧データ")},
    TextTemplate{"Message", QT_TRANSLATE_NOOP("Message", "プロファイルデータ")},
    TextTemplate{
        "Message",
        QT_TRANSLATE_NOOP(
            "Message", " 全荷重が 0 になったため、B を求められません。計算を中止します。 行 %1")},
    // The canvas menu's saving.
    TextTemplate{"Message", QT_TRANSLATE_NOOP("Message", "画像を保存できませんでした。 %1")},
    TextTemplate{"Message",
                 QT_TRANSLATE_NOOP("Message", "プロファイルを保存できませんでした。 %1")},
    // The one question.
    TextTemplate{
        "Question",
        QT_TRANSLATE_NOOP("Question",
                          " 収束しないようです。エラーで終了するかもしれません。続行しますか？")},
    // Texts drawn on the canvas.
    TextTemplate{"CanvasText", QT_TRANSLATE_NOOP("CanvasText", "曲率（絶対）")},
    TextTemplate{"CanvasText", QT_TRANSLATE_NOOP("CanvasText", "曲率（相対）")},
    // Lines of the scratch window's tables.
    TextTemplate{"Table", QT_TRANSLATE_NOOP("Table", "%1 円内  ")},
};

} // namespace

// The array has static storage, so the span and the pointers in it stay valid for the whole run
// and callers need not copy them. The entries are grouped by subject and not sorted by length.
// Some texts extend others: the failed save of surface data exists with the values %1 and %2 on
// two lines and with %1 alone, and a message with two lines also fits the shorter pattern if a
// value may contain a line break. Here the longer form stands before the shorter one; keep that
// order when adding such a pair.
std::span<const TextTemplate> textTemplates() { return kTemplates; }

} // namespace polishsim
