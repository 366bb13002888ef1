#include <gtest/gtest.h>

#include "app/paths.h"

namespace {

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
    for (const auto& c : kNativeClean) EXPECT_EQ(paths::CleanSeparators(c.in), c.out) << c.in;
}

constexpr CleanCase kWindowsClean[] = {
    {"C:\\out\\\\st1.log", "C:\\out\\st1.log"},
    {"\\\\\\", "\\\\"},
    {"\\\\\\\\\\", "\\\\\\"},
    {"\\\\srv\\x", "\\srv\\x"},
    // 0x95 0x5C is one double-byte character: its second byte is no separator.
    {"\x95\x5C\\x", "\x95\x5C\\x"},
    {"\x95\x5C\\\\x", "\x95\x5C\\x"},
    // A single-byte kana is no lead byte; a lead byte at the very end stands alone.
    {"\xB1\\\\x", "\xB1\\x"},
    {"a\\\\\x95", "a\\\x95"},
    {"\xE0\x5C\\\\\\x", "\xE0\x5C\\\\x"},
};

TEST(PathClean, WindowsFormStepsOverDoubleByteCharacters)
{
    for (const auto& c : kWindowsClean) EXPECT_EQ(paths::CleanSeparatorsCp932(c.in), c.out) << c.in;
}

TEST(PathCompose, JoinsWithOneSeparatorThenCleans)
{
    EXPECT_EQ(paths::ComposeOutputPath("/out", "st1", ".log"), "/out/st1.log");
    EXPECT_EQ(paths::ComposeOutputPath("/out/", "st1", ".log"), "/out/st1.log");
    EXPECT_EQ(paths::ComposeOutputPath("//out", "a//b", "_code.bmp"), "/out/a/b_code.bmp");
    EXPECT_EQ(paths::ComposeOutputPath("", "", ".bmp"), "/.bmp");
    EXPECT_EQ(paths::ComposeOutputPath(" ", " ", ".mdt"), " / .mdt");
}

TEST(PathCompose, SevenOutputsInQuestionOrder)
{
    const paths::OutputPathSet set = paths::ComposeOutputPaths("/o", "n");
    const paths::OutputPathSet want{"/o/n.bmp", "/o/n.mdt", "/o/n.log", "/o/n_code.bmp",
                                    "/o/n_def.bmp", "/o/n.pwm", "/o/n_pworld.csv"};
    EXPECT_EQ(set, want);
}

TEST(PathCut, NativeDirectoryAndFileName)
{
    struct Case {
        const char* path;
        const char* dir;
        const char* name;
    };
    const Case cases[] = {
        {"/work/stage3.bmp", "/work", "stage3.bmp"},
        {"/1/map.bmp", "/1", "map.bmp"},
        {"/map.bmp", "/", "map.bmp"},
        {"//map.bmp", "//", "map.bmp"},
        {"map.bmp", "", "map.bmp"},
        {"a/b/", "a/b", "b/"},
        {"C:x/y.bmp", "C:x", "y.bmp"}, // a colon is an ordinary character here
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(paths::CutFileName(c.path), c.dir) << c.path;
        EXPECT_EQ(paths::FindFileName(c.path), c.name) << c.path;
    }
}

TEST(PathCut, WindowsDirectoryAndFileName)
{
    struct Case {
        const char* path;
        const char* dir;
        const char* name;
    };
    const Case cases[] = {
        {"C:\\work\\stage3.bmp", "C:\\work", "stage3.bmp"},
        {"D:\\map.bmp", "D:\\", "map.bmp"},
        {"C:map.bmp", "C:", "map.bmp"},
        {"map.bmp", "", "map.bmp"},
        {"\\map.bmp", "\\", "map.bmp"},
        {"\\\\srv\\share", "\\\\srv", "share"},
        {"C:\\old.bmp/pic.png", "C:\\", "pic.png"},
        {"\x95\x5C\\x.bmp", "\x95\x5C", "x.bmp"},
        {"\x95\x5Cst4.bmp", "", "\x95\x5Cst4.bmp"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(paths::CutFileNameCp932(c.path), c.dir) << c.path;
        EXPECT_EQ(paths::FindFileNameCp932(c.path), c.name) << c.path;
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

} // namespace
