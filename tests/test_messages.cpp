#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

#include "fake_host.h"
#include "platform/encoding.h"
#include "run_cli.h"
#include "text/language.h"
#include "text/messages.h"

namespace {

// The Japanese texts the tool has always shown: the catalogue keeps them byte for byte.
const std::map<std::string, std::string> kToolsOwnTexts = {
    {"kBitmapReadFailed", "ビットマップの読み込みに失敗しました。"},
    {"kTooManyColours", "256色以下のビットマップを指定してください。"},
    {"kPresetTooLarge", "256x256以下のサイズのビットマップを指定してください。"},
    {"kSourceTooLarge", "変換元画像が大きすぎます。BGマップコード画像（縦横2倍、24ビット）がBMPの上限4GiB（4294967295バ"
                        "イト）を超えます。"},
    {"kBitmapShortWarning", "警告：ビットマップの画素データが途中で終わっています。残りは0として読みました。"},
    {"kNotLoaded", "未読込"},
    {"kNotConverted", "未変換"},
    {"kFootingCsvOpenFailed", "足場コード指定のCSVファイルを開けませんでした。"},
    {"kFootingValueFormat", "コード値を取り込めませんでした。[%s]\n"},
    {"kFootingLeftoverWarning", "警告：コード値の後ろの文字は読み飛ばしました。[%s]\n"},
    {"kTooManyPatterns", "BG定義のパターンが1024を超えました。"},
    {"kPatternOutsidePreset", "BG定義のパターンがプリセット画像に収まりません。"},
    {"kChipSaveFailed", "変換後ビットマップファイルの保存に失敗しました。"},
    {"kMdtOpenFailed", "MDTファイルを開けませんでした。"},
    {"kPwmOpenFailed", "datファイルを開けませんでした。"},
    {"kCsvOpenFailed", "csvファイルを開けませんでした。"},
    {"kCodeImageSaveFailed", "BGマップコード画像の保存に失敗しました。"},
    {"kDefinitionImageSaveFailed", "定義画像の保存に失敗しました。"},
    {"kNoSourceLoaded", "変換元画像が読み込まれていません。"},
    {"kNoOutName", "出力先の主ファイル名を指定してください。"},
    {"kNoOutDir", "出力先のディレクトリを指定してください。"},
    {"kOutDirMissing", "指定された出力先ディレクトリが存在しません。"},
    {"kOverwriteQuestion", "は既存です。上書きしますか？"},
    {"kInputIsOutput", "入力ファイルが出力ファイルと同じです。別の出力先を指定してください。"},
    {"kLogSaveFailed", "ログファイルの保存に失敗しました。"},
    {"kSaved", "チップ画像とBGパターンを保存しました。"},
    {"kNoSourceFile", "変換元ビットマップ画像のファイルを指定してください。"},
    {"kSourceOpenFailed", "指定されたファイルを開けませんでした。"},
    {"kPresetOpenFailed", "指定されたプリセット画像のファイルを開けませんでした。"},
    {"kOffsetNotHex", "読込先は16進数で指定してください。"},
    {"kOffsetOutOfRange", "読込先は0～3FFの範囲で指定してください。"},
    {"kNoSourceBmp", "ソースBMPが指定されていません。"},
    {"kOutDirNotGiven", "出力先のディレクトリが指定されていません。"},
    {"kOutNameNotGiven", "出力先の主ファイル名が指定されていません。"},
    {"kLogMissing", "ログファイルが存在しません。"},
    {"kOpenFailed", "を開けませんでした。"},
    {"kCodeImageMissing", "BGマップコード画像が存在しません。"},
    {"kInitFailed", "アプリケーションの初期化中にエラーが発生しました。"},
    {"kErrorCaption", "Error"},
    {"kConfirmCaption", "確認"},
    {"kAppName", "vardune"},
    {"kInfoFormat", "サイズ：(%d, %d) 色数：%d, BGサイズ：(%d, %d)\n"},
    {"kStatusFormat", "BGパターン数：%d"},
    {"kStatusOver256", " ※BG最大定義数を超過"},
    {"kLabelSrcBmp", "ソースBMP"},
    {"kLabelPresetBmp", "プリセットBMP"},
    {"kLabelFootingCsv", "足場CSV"},
    {"kLabelOutDir", "出力先Dir"},
    {"kLabelOutName", "出力ファイル名"},
    {"kButtonBrowse", "参照"},
    {"kButtonLoad", "読み込み"},
    {"kButtonAutoSet", "ソースBMPから自動設定"},
    {"kButtonOpenOutDir", "Explorerで開く"},
    {"kButtonConvertAndSave", "変換して保存"},
    {"kButtonViewLog", "Log参照"},
    {"kButtonViewCodeImage", "Code画像参照"},
    {"kLabelPatternOffset", "パターンOffset  0x"},
    {"kCheckMatchPaletteBlock", "パレットブロックの一致も判定条件に含める"},
    {"kMenuClose", "閉じる(&C)"},
    {"kMenuAbout", "Varduneについて(&A)..."},
    {"kYes", "はい"},
    {"kNo", "いいえ"},
};

// The printf conversions of a text, in order ("%d", "%s", ...); "%%" is no conversion.
std::string Conversions(const char* text)
{
    // Conversions are joined without separators, so two texts compare equal only if they have the
    // same ones in the same order. The search resumes two characters on, which steps over the
    // second sign of "%%": "100%% %d" gives "%d".
    std::string found;
    for (const char* p = std::strchr(text, '%'); p; p = std::strchr(p + 2, '%')) {
        if (p[1] == '%') continue;
        // Counts the flags, width, precision and length letters after the percent sign, plus 2 for
        // the sign itself and the closing letter: "%d" gives 0 + 2, "%02X" gives 2 + 2.
        const std::size_t n = std::strspn(p + 1, "0123456789.-+ #lzh") + 2;
        found.append(p, n);
    }
    return found;
}

// Restores the catalogue's default language when a test has switched it.
struct InJapaneseAfter : ::testing::Test {
    // GoogleTest calls this after a failed assertion as well, so later tests in the process still
    // start in Japanese.
    void TearDown() override { msg::UseLanguage(msg::Language::Japanese); }
};

} // namespace

TEST(Messages, EveryEntryHasBothTextsWithTheSameConversions)
{
    std::set<std::string> names;
    // One Japanese text has one translation, wherever it is shown.
    std::map<std::string, std::string> byJapanese;
    for (const msg::Entry& e : msg::kCatalogue) {
        SCOPED_TRACE(e.name);
        // insert reports false for a name already in the set, which catches duplicate entries.
        EXPECT_TRUE(names.insert(e.name).second);
        // emplace leaves an earlier entry alone and returns it, so a repeated Japanese text is
        // held to the English of its first use.
        EXPECT_EQ(byJapanese.emplace(e.ja, e.en).first->second, e.en);
        EXPECT_STRNE(e.ja, "");
        EXPECT_STRNE(e.en, "");
        // English is written in ASCII: no Japanese punctuation or letters left over.
        for (const char* p = e.en; *p; ++p) EXPECT_LT(static_cast<unsigned char>(*p), 0x80) << e.en;
        // The same arguments are passed whichever text is in use. A translation that swapped %s
        // and %d would make printf read them as the wrong types.
        EXPECT_EQ(Conversions(e.ja), Conversions(e.en));
    }
    // The loop over msg::Id further down relies on kCount being the number of entries.
    EXPECT_EQ(names.size(), msg::kCount);
}

TEST(Messages, JapaneseTextsAreTheToolsOwn)
{
    // The check goes one way: the catalogue may hold entries that the table does not list, but
    // each listed text must be there unchanged.
    std::map<std::string, std::string> catalogue;
    for (const msg::Entry& e : msg::kCatalogue) catalogue[e.name] = e.ja;
    for (const auto& [name, text] : kToolsOwnTexts) {
        // Stops at a missing name; operator[] below would otherwise insert an empty text and
        // report a misleading difference.
        ASSERT_TRUE(catalogue.count(name)) << name;
        EXPECT_EQ(catalogue[name], text) << name;
    }
}

TEST_F(InJapaneseAfter, EachNameGivesTheTextOfTheLanguageInUse)
{
    EXPECT_EQ(msg::CurrentLanguage(), msg::Language::Japanese);
    // English comes first, so the second pass also proves that switching back works.
    for (const msg::Language language : {msg::Language::English, msg::Language::Japanese}) {
        msg::UseLanguage(language);
        const bool en = language == msg::Language::English;
        // Ids are numbered in catalogue order: id i must name entry i, so an entry added or moved
        // in one has to follow in the other.
        for (std::size_t i = 0; i < msg::kCount; ++i)
            EXPECT_STREQ(msg::Text(static_cast<msg::Id>(i)), en ? msg::kCatalogue[i].en : msg::kCatalogue[i].ja);
        // The same name gives a different text on each pass, so it is looked up when used and not
        // fixed at start-up.
        EXPECT_STREQ(msg::kSaved, en ? msg::en::kSaved : msg::ja::kSaved);
        EXPECT_STREQ(msg::Text(msg::Id::kButtonLoad), en ? msg::en::kButtonLoad : msg::ja::kButtonLoad);
        // kNone lies outside the catalogue, whose entries are never empty, and gives an empty text
        // in both languages.
        EXPECT_STREQ(msg::Text(msg::Id::kNone), "");
    }
}

TEST(Messages, LanguageFollowsTheUsersSettings)
{
    using L = msg::Language;
    struct Case {
        std::map<std::string, std::string> env;
        // The display language of the system; empty when there is none to go by.
        std::string ui;
        L expected;
    };
    // VARDUNE_LANG outranks the display language, which outranks LANG. LANGUAGE and LC_MESSAGES
    // also outrank LANG, and LC_ALL outranks LC_MESSAGES. Unset, C and POSIX mean Japanese, and
    // any other language than Japanese means English. An override that is neither ja nor en is
    // ignored: with "fr" the Japanese LANG still decides.
    const Case cases[] = {
        {{}, "", L::Japanese},
        {{{"LANG", "C"}}, "", L::Japanese},
        {{{"LANG", "C.UTF-8"}}, "", L::Japanese},
        {{{"LC_ALL", "POSIX"}}, "", L::Japanese},
        {{{"LANG", "ja_JP.UTF-8"}}, "", L::Japanese},
        {{{"LANG", "en_GB.UTF-8"}}, "", L::English},
        {{{"LANG", "de_DE.UTF-8"}}, "", L::English},
        {{{"LANG", ""}, {"LC_MESSAGES", "fr_FR"}}, "", L::English},
        {{{"LANG", "ja_JP.UTF-8"}, {"LC_ALL", "en_US.UTF-8"}}, "", L::English},
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}}, "", L::Japanese},
        {{{"LC_ALL", "ja_JP.UTF-8"}, {"LC_MESSAGES", "en_US.UTF-8"}}, "", L::Japanese},
        {{{"LANG", "ja_JP.UTF-8"}, {"LANGUAGE", "de:en"}}, "", L::English},
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "ja:en"}}, "", L::Japanese},
        {{{"LANG", "en_US.UTF-8"}, {"VARDUNE_LANG", "ja"}}, "", L::Japanese},
        {{{"LANG", "ja_JP.UTF-8"}, {"VARDUNE_LANG", "en"}}, "", L::English},
        {{{"LANG", "ja_JP.UTF-8"}, {"VARDUNE_LANG", "fr"}}, "", L::Japanese},
        {{}, "ja", L::Japanese},
        {{{"LANG", "ja_JP.UTF-8"}}, "en", L::English},
        {{{"VARDUNE_LANG", "ja"}}, "en", L::Japanese},
    };
    for (const Case& c : cases) {
        // Stands in for getenv: null for a name not set, "" for one set to nothing. The test
        // process's own environment plays no part.
        const auto lookup = [&](const char* name) -> const char* {
            const auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        std::string label = c.ui;
        // Spells out the settings, so a failure names its case.
        for (const auto& [k, v] : c.env) label += " " + k + "=" + v;
        EXPECT_EQ(msg::ChooseLanguage(lookup, c.ui), c.expected) << label;
    }
}

// The same runs in each language: every text comes from the catalogue, the log stays Japanese.
TEST(Messages, CommandLineSpeaksTheUsersLanguage)
{
    testsupport::TempDir dir;
    WriteSmallSource(dir / "src.bmp");
    // Each case gives the exit status, a text that must appear in each language, and the stream it
    // must appear on.
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* ja;
        const char* en;
        bool onStdout;
    };
    // Usage goes to stderr with status 2 when an argument is missing, but to stdout with status 0
    // when asked for. --force lets the first conversion run again over the files left by the
    // previous setting.
    const Case cases[] = {
        {{"convert", "src.bmp", "--out-dir", ".", "--name", "st", "--force"},
         0,
         msg::ja::kSaved,
         msg::en::kSaved,
         true},
        {{"info", "missing.bmp"}, 1, msg::ja::kSourceOpenFailed, msg::en::kSourceOpenFailed, false},
        {{"convert", "src.bmp", "--out-dir", "nowhere", "--name", "st"},
         1,
         msg::ja::kOutDirMissing,
         msg::en::kOutDirMissing,
         false},
        {{"convert", "src.bmp", "--name", "st"}, 2, msg::ja::kCliUsage, msg::en::kCliUsage, false},
        {{"--help"}, 0, msg::ja::kCliUsage, msg::en::kCliUsage, true},
        {{"convert", "--help"}, 0, msg::ja::kHelpForce, msg::en::kHelpForce, true},
    };
#ifdef _WIN32
    // Windows takes the display language, not LANG: only the override is a child's to set.
    const std::vector<std::pair<std::vector<std::string>, bool>> settings = {
        {{"VARDUNE_LANG=ja"}, false},
        {{"VARDUNE_LANG=en"}, true},
    };
#else
    // The flag is true where English is expected. An empty VARDUNE_LANG counts as not set, so LANG
    // decides in the third setting.
    const std::vector<std::pair<std::vector<std::string>, bool>> settings = {
        {{"LANG=C"}, false},
        {{"LANG=ja_JP.UTF-8"}, false},
        {{"LANG=en_US.UTF-8", "VARDUNE_LANG="}, true},
        {{"LANG=ja_JP.UTF-8", "VARDUNE_LANG=en"}, true},
    };
#endif
    for (const auto& [env, english] : settings)
        for (const Case& c : cases) {
            std::vector<std::string> childEnv = env;
            // These outrank LANG, so values inherited from the tester's shell would decide the
            // language in its place.
            childEnv.insert(childEnv.end(), {"LANGUAGE=", "LC_ALL=", "LC_MESSAGES="});
            // The English settings already carry VARDUNE_LANG, and so does a setting that starts
            // with it; the others need it blanked, or an inherited value would override LANG.
            if (!english && env[0].rfind("VARDUNE_LANG=", 0) != 0) childEnv.push_back("VARDUNE_LANG=");
            const CliRun r = RunCli(c.args, dir.str(), childEnv);
            const std::string& shown = c.onStdout ? r.out : r.err;
            SCOPED_TRACE(env[0] + " " + c.args[0]);
            EXPECT_EQ(r.status, c.status);
            // Looks for the text anywhere in the stream, as other output may surround it.
            EXPECT_NE(shown.find(english ? c.en : c.ja), std::string::npos) << shown;
        }
    // The last setting is an English one, and its first case wrote this log anew. Finding the
    // Japanese line in CP932 therefore shows that the log does not follow the user's language.
    const std::string log = testsupport::ReadAll(dir / "st.log");
    EXPECT_NE(log.find(platform::Utf8ToCp932("定義パターン数：")), std::string::npos);
}
