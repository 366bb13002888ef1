#include <gtest/gtest.h>

#include "app/paths.h"
#include "test_support.h"

namespace {

// The native rows are written with '/' and read with the build's own separator.
std::string N(const std::string& path) { return testsupport::Native(path); }

struct CleanCase {
    const char* in;
    const char* out;
};

// Runs of n separators end as n/2 rounded up, wherever they stand.
constexpr CleanCase kNativeClean[] = {
    {"", ""},
    {"a/b", "a/b"},
    {"a//b", "a/b"},
    {"a///b", "a//b"},
    {"a////b", "a//b"},
    {"a/////b", "a///b"},
    {"//srv/x//y.log", "/srv/x/y.log"},
    {"///", "//"},
    {"\xE8\xA1\xA8//x", "\xE8\xA1\xA8/x"}, // UTF-8 bytes are never separators
};

TEST(PathClean, NativeFormReducesPairs)
{
    for (const auto& c : kNativeClean) EXPECT_EQ(paths::CleanSeparators(N(c.in)), N(c.out)) << c.in;
}

TEST(PathCompose, JoinsWithOneSeparatorThenCleans)
{
    EXPECT_EQ(paths::ComposeOutputPath(N("/out"), "st1", ".log"), N("/out/st1.log"));
    EXPECT_EQ(paths::ComposeOutputPath(N("/out/"), "st1", ".log"), N("/out/st1.log"));
    EXPECT_EQ(paths::ComposeOutputPath(N("//out"), N("a//b"), "_code.bmp"), N("/out/a/b_code.bmp"));
    EXPECT_EQ(paths::ComposeOutputPath("", "", ".bmp"), N("/.bmp"));
    EXPECT_EQ(paths::ComposeOutputPath(" ", " ", ".mdt"), N(" / .mdt"));
#ifdef _WIN32
    // Only backslash pairs are reduced; a '/' the user typed stays and still separates.
    EXPECT_EQ(paths::ComposeOutputPath("C:/out/", "st1", ".log"), "C:/out/\\st1.log");
#endif
}

TEST(PathCompose, EightOutputsInQuestionOrder)
{
    const paths::OutputPathSet set = paths::ComposeOutputPaths(N("/o"), "n");
    const paths::OutputPathSet want{N("/o/n.bmp"),      N("/o/n_a.bmp"),   N("/o/n.mdt"), N("/o/n.log"),
                                    N("/o/n_code.bmp"), N("/o/n_def.bmp"), N("/o/n.pwm"), N("/o/n_pworld.csv")};
    EXPECT_EQ(set, want);
}

TEST(PathCut, NativeDirectoryAndFileName)
{
    struct Case {
        const char* path;
        const char* dir;
        const char* name;
    };
#ifdef _WIN32
    // Drive letters, UNC names, and '/' beside '\', as every Win32 call takes them;
    // UTF-8 in memory, so the 0x5C second byte of 表 in CP932 never shows up here.
    const Case cases[] = {
        {"C:\\work\\stage3.bmp", "C:\\work", "stage3.bmp"},
        {"C:/stage/map.bmp", "C:/stage", "map.bmp"},
        {"D:\\map.bmp", "D:\\", "map.bmp"},
        {"D:/map.bmp", "D:/", "map.bmp"},
        {"C:map.bmp", "C:", "map.bmp"},
        {"\\map.bmp", "\\", "map.bmp"},
        {"\\\\srv\\share\\st1.bmp", "\\\\srv\\share", "st1.bmp"},
        {"//srv/share/st1.bmp", "//srv/share", "st1.bmp"},
        {"C:\\old.bmp/pic.png", "C:\\old.bmp", "pic.png"},
        {"C:\\表\\表示 1.bmp", "C:\\表", "表示 1.bmp"},
        {"map.bmp", "", "map.bmp"},
        {"", "", ""},
    };
#else
    const Case cases[] = {
        {"/work/stage3.bmp", "/work", "stage3.bmp"},
        {"/1/map.bmp", "/1", "map.bmp"},
        {"/map.bmp", "/", "map.bmp"},
        {"//map.bmp", "//", "map.bmp"},
        {"map.bmp", "", "map.bmp"},
        {"a/b/", "a/b", "b/"},
        {"C:x/y.bmp", "C:x", "y.bmp"}, // a colon is an ordinary character here
        {"a\\b.bmp", "", "a\\b.bmp"},
        {"", "", ""},
    };
#endif
    for (const auto& c : cases) {
        EXPECT_EQ(paths::CutFileName(c.path), c.dir) << c.path;
        EXPECT_EQ(paths::FindFileName(c.path), c.name) << c.path;
    }
}

TEST(PathCut, FirstDigitOfTheText)
{
    EXPECT_EQ(paths::FirstDigit("stage3.bmp"), '3');
    EXPECT_EQ(paths::FirstDigit("st12.bmp"), '1');
    EXPECT_EQ(paths::FirstDigit("map.bmp"), '0');
    EXPECT_EQ(paths::FirstDigit("pic.b9p"), '9');
    EXPECT_EQ(paths::FirstDigit(""), '0');
}

struct PictureCase {
    const char* path;
    bool picture;
};

// One rule for dropped paths and auto-set: the file name's own extension, in any case.
constexpr PictureCase kPictureCases[] = {
    {"/w/a.bmp", true},
    {"/w/a.BMP", true},
    {"/w/a.Dib", true},
    {"/w/a.png", true},
    {"a.PNG", true},
    {"/w/x.bmp.png", true},
    {"/old.bmp/pic.png", true},
    {"/w/x.bmp.txt", false},
    {"/w/b.bmp7", false},
    {"/w/bmp", false},
    {"/w/a.gif", false},
    {"/w/a.csv", false},
    {"/no/such.bmp/file", false},
    {"/w/a.", false},
    {"", false},
};

TEST(PathPicture, TheExtensionDecidesInAnyLetterCase)
{
    for (const PictureCase& c : kPictureCases) EXPECT_EQ(paths::IsPicturePath(N(c.path)), c.picture) << c.path;
}

} // namespace
