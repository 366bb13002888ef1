/*
 * Holds the Japanese texts of the program as compile-time constants, grouped by the stage that
 * shows them. Most are complete sentences, but some are fragments or printf formats, so check how
 * a text is joined or filled in before rewording it.
 */
#pragma once

// The user-facing texts, exactly as the user sees them (UTF-8 in memory).
namespace msg {

// Picture loading
inline constexpr const char* kBitmapReadFailed = "ビットマップの読み込みに失敗しました。";
// Refuses pictures of more than 256 colours, that is, more than 8 bits a pixel.
inline constexpr const char* kTooManyColours = "256色以下のビットマップを指定してください。";
inline constexpr const char* kPresetTooLarge = "256x256以下のサイズのビットマップを指定してください。";
// The code image doubles both sides at 3 bytes a pixel, so it takes about 12 bytes per source
// pixel: 20000 x 20000 needs 4.8 billion bytes and is too large, while 18000 x 18000 needs about
// 3.9 billion and fits. The limit is the largest value of BMP's 32-bit file size field.
inline constexpr const char* kSourceTooLarge =
    "変換元画像が大きすぎます。BGマップコード画像（縦横2倍、24ビット）がBMPの上限4GiB（4294967295バイト）を超えます。";
inline constexpr const char* kBitmapShortWarning =
    "警告：ビットマップの画素データが途中で終わっています。残りは0として読みました。";

// Status lines
inline constexpr const char* kNotLoaded = "未読込";
inline constexpr const char* kNotConverted = "未変換";

// Footing CSV
inline constexpr const char* kFootingCsvOpenFailed = "足場コード指定のCSVファイルを開けませんでした。";
// A printf format: it needs exactly one string argument for %s and brings its own line break. This
// text says the value could not be taken.
inline constexpr const char* kFootingValueFormat = "コード値を取り込めませんでした。[%s]\n";
// Also takes one string, but here only the characters after the code value were skipped.
inline constexpr const char* kFootingLeftoverWarning = "警告：コード値の後ろの文字は読み飛ばしました。[%s]\n";

// Construction and saving
inline constexpr const char* kTooManyPatterns = "BG定義のパターンが1024を超えました。";
inline constexpr const char* kPatternOutsidePreset = "BG定義のパターンがプリセット画像に収まりません。";
inline constexpr const char* kChipSaveFailed = "変換後ビットマップファイルの保存に失敗しました。";
inline constexpr const char* kMdtOpenFailed = "MDTファイルを開けませんでした。";
inline constexpr const char* kPwmOpenFailed = "datファイルを開けませんでした。";
inline constexpr const char* kCsvOpenFailed = "csvファイルを開けませんでした。";
inline constexpr const char* kCodeImageSaveFailed = "BGマップコード画像の保存に失敗しました。";
inline constexpr const char* kDefinitionImageSaveFailed = "定義画像の保存に失敗しました。";

// Dialog: convert and save
inline constexpr const char* kNoSourceLoaded = "変換元画像が読み込まれていません。";
inline constexpr const char* kNoOutName = "出力先の主ファイル名を指定してください。";
inline constexpr const char* kNoOutDir = "出力先のディレクトリを指定してください。";
inline constexpr const char* kOutDirMissing = "指定された出力先ディレクトリが存在しません。";
// Begins with a particle, so it must follow the name of the existing file.
inline constexpr const char* kOverwriteQuestion = "は既存です。上書きしますか？";
inline constexpr const char* kInputIsOutput = "入力ファイルが出力ファイルと同じです。別の出力先を指定してください。";
inline constexpr const char* kLogSaveFailed = "ログファイルの保存に失敗しました。";
inline constexpr const char* kSaved = "チップ画像とBGパターンを保存しました。";

// Dialog: loading and inputs
inline constexpr const char* kNoSourceFile = "変換元ビットマップ画像のファイルを指定してください。";
inline constexpr const char* kSourceOpenFailed = "指定されたファイルを開けませんでした。";
inline constexpr const char* kPresetOpenFailed = "指定されたプリセット画像のファイルを開けませんでした。";
inline constexpr const char* kOffsetNotHex = "読込先は16進数で指定してください。";
// The bounds are hexadecimal, as the input is: 3FF is 1023.
inline constexpr const char* kOffsetOutOfRange = "読込先は0～3FFの範囲で指定してください。";
inline constexpr const char* kNoSourceBmp = "ソースBMPが指定されていません。";

// Dialog: viewing outputs
inline constexpr const char* kOutDirNotGiven = "出力先のディレクトリが指定されていません。";
inline constexpr const char* kOutNameNotGiven = "出力先の主ファイル名が指定されていません。";
inline constexpr const char* kLogMissing = "ログファイルが存在しません。";
inline constexpr const char* kCodeImageMissing = "BGマップコード画像が存在しません。";
// Follows the path the desktop could not open (Windows only: the shell says whether it did).
inline constexpr const char* kOpenFailed = "を開けませんでした。";

// Dialog: start-up
inline constexpr const char* kSrcSurfaceFailed = "ソース画像のDCの取得に失敗しました。";
inline constexpr const char* kConvSurfaceFailed = "変換後画像のDCの取得に失敗しました。";
inline constexpr const char* kPalSurfaceFailed = "パレット画像のDCの取得に失敗しました。";
inline constexpr const char* kInitFailed = "アプリケーションの初期化中にエラーが発生しました。";

// Captions
inline constexpr const char* kErrorCaption = "Error";
inline constexpr const char* kConfirmCaption = "確認";
inline constexpr const char* kAppName = "vardune";

} // namespace msg
