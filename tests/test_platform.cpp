/*
 * Runs the platform layer's text conversions and file calls against fixed byte strings and real
 * files. The encoding tests are plain input and output, while each file test works in a TempDir of
 * its own, so no test depends on another's files or order. Failures are expected as false returns,
 * with an errno value where InputFile gives one. Paths are passed as UTF-8 strings throughout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/encoding.h"
#include "platform/fs.h"
#include "test_support.h"

using testsupport::ReadAll;
using testsupport::TempDir;

TEST(Encoding, Cp932RoundTripIncludingTrailByte5C)
{
    // In CP932 both 表 and ソ end in 0x5C, the byte of the real backslash before the a. Coming back
    // unchanged shows that trail bytes and separators are told apart.
    const std::string utf8 = "表示ソース\\a";
    const std::string cp = platform::Utf8ToCp932(utf8);
    EXPECT_EQ(cp.substr(0, 2), "\x95\x5C");
    EXPECT_EQ(platform::Cp932ToUtf8(cp), utf8);
}

TEST(Encoding, UnconvertibleAndInvalidBytesBecomeQuestionMarks)
{
    // The literal is split because b is a hex digit and would join the \x80 escape. The four bytes
    // of the emoji give one question mark, not four.
    EXPECT_EQ(platform::Utf8ToCp932("a\xF0\x9F\x98\x80"
                                    "b"),
              "a?b");                                // an emoji has no CP932 form
    EXPECT_EQ(platform::Cp932ToUtf8("a\x81"), "a?"); // a lone lead byte
    EXPECT_EQ(platform::Utf8ToCp932("a\xFF"
                                    "b"),
              "a?b"); // not UTF-8
}

TEST(Encoding, TextFileLineEnds) { EXPECT_EQ(platform::ToTextFile("a\nb\n\n"), "a\r\nb\r\n\r\n"); }

// Full Unicode upper-casing would turn é into É; here accented letters and kana stay as they are.
TEST(Encoding, UpperCasesOnlyLatinLettersHalfAndFullWidth)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"3ff", "3FF"}, {"ａｂｚ", "ＡＢＺ"}, {"ÿ é ä", "ÿ é ä"}, {"かな1a", "かな1A"}, {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::ToUpperLetters(c.in), c.out) << c.in;
}

TEST(FileSystem, ExistsIsAnExactLookUp)
{
    TempDir dir;
    testsupport::WriteAll(dir / "f.txt", "x");
    EXPECT_TRUE(platform::Exists(dir / "f.txt"));
    EXPECT_TRUE(platform::Exists(dir.str()));
    EXPECT_TRUE(platform::Exists(dir.str() + "/")) << "a folder with a trailing separator exists";
    // f.txt is there, so a look-up that expanded wildcards would find it by this name.
    EXPECT_FALSE(platform::Exists(dir / "f.tx?"));
    EXPECT_FALSE(platform::Exists(dir / "*.txt"));
    EXPECT_FALSE(platform::Exists(""));
}

TEST(FileSystem, ReadFileBytesRefusesFoldersAndOversizedFiles)
{
    TempDir dir;
    testsupport::WriteAll(dir / "f.bin", "12345");
    std::string out;
    // The limit is inclusive: five bytes pass with 5 and fail with 4.
    EXPECT_TRUE(platform::ReadFileBytes(dir / "f.bin", out, 5));
    EXPECT_EQ(out, "12345");
    EXPECT_FALSE(platform::ReadFileBytes(dir / "f.bin", out, 4));
    EXPECT_FALSE(platform::ReadFileBytes(dir.str(), out, 100));
    EXPECT_FALSE(platform::ReadFileBytes(dir / "none", out, 100));
}

// Readers ask for bytes anywhere in the file; a read reaching past the end comes back short.
TEST(FileSystem, InputFileReadsAtAnyOffset)
{
    TempDir dir;
    testsupport::WriteAll(dir / "f.bin", "0123456789");
    platform::InputFile in;
    int error = 0;
    // On POSIX systems a plain open for reading can succeed on a folder, so the refusal has to be
    // explicit.
    EXPECT_FALSE(in.Open(dir.str(), 100, &error));
    EXPECT_EQ(error, EISDIR);
    EXPECT_FALSE(in.Open(dir / "f.bin", 9, &error));
    EXPECT_EQ(error, EFBIG);
    // The same object opens after two refusals, now with a limit equal to the file's size.
    ASSERT_TRUE(in.Open(dir / "f.bin", 10));
    EXPECT_EQ(in.Size(), 10u);
    const struct {
        std::uint64_t offset;
        std::size_t size;
        const char* expected;
    } reads[] = {{0, 4, "0123"}, {6, 4, "6789"}, {8, 4, "89"}, {10, 4, ""}, {50, 4, ""}, {3, 0, ""}};
    for (const auto& r : reads) {
        char buf[8] = {};
        // No read here can return 99 bytes, so a count left unset cannot pass for an empty read.
        std::size_t got = 99;
        ASSERT_TRUE(in.ReadAt(r.offset, buf, r.size, got)) << r.offset;
        EXPECT_EQ(std::string(buf, got), r.expected) << r.offset;
    }
    // Reads at or past the end, such as offset 50 of 10 bytes, count as short, not as errors.
    EXPECT_EQ(in.Error(), 0);
}

TEST(FileSystem, AtomicFileReplacesOnlyOnCommit)
{
    TempDir dir;
    const std::string path = dir / "out.bin";
    testsupport::WriteAll(path, "old");
    {
        platform::AtomicFile f;
        ASSERT_TRUE(f.Open(path));
        ASSERT_TRUE(f.Write("new"));
        EXPECT_EQ(ReadAll(path), "old") << "nothing replaced before the commit";
    } // dropped without commit
    EXPECT_EQ(ReadAll(path), "old");
    platform::AtomicFile f;
    ASSERT_TRUE(f.Open(path));
    ASSERT_TRUE(f.Write("new"));
    ASSERT_TRUE(f.Commit());
    EXPECT_EQ(ReadAll(path), "new");
    // One entry means that neither the dropped write nor the committed one left its temp file.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.str())) ++entries;
    EXPECT_EQ(entries, 1u) << "no temp file left behind";
}

TEST(FileSystem, AtomicFileCannotOpenAFolderOrAPathUnderAFile)
{
    TempDir dir;
    testsupport::WriteAll(dir / "file", "x");
    platform::AtomicFile f;
    EXPECT_FALSE(f.Open(dir.str()));
    EXPECT_FALSE(f.Open(dir / "file/out.bin"));
    EXPECT_FALSE(f.Open(dir / "missing/out.bin"));
    // With no open file behind it, a commit must report failure.
    EXPECT_FALSE(f.Commit());
}

TEST(FileSystem, JapaneseNamesWithSpacesReachTheSystemWhole)
{
    TempDir dir;
    // 表 and ソ end in 0x5C in CP932: in an ANSI call under a Japanese locale they would split the name.
    const std::string folder = dir / "表示 ソース";
    std::filesystem::create_directory(testsupport::U8Path(folder));
    const std::string path = folder + testsupport::Native("/表 1.bin");
    platform::AtomicFile f;
    ASSERT_TRUE(f.Open(path));
    ASSERT_TRUE(f.Write("abc"));
    ASSERT_TRUE(f.Commit());
    EXPECT_TRUE(platform::Exists(path));
    EXPECT_TRUE(platform::IsDirectory(folder));
    std::string out;
    EXPECT_TRUE(platform::ReadFileBytes(path, out, 10));
    EXPECT_EQ(out, "abc");
}

#ifdef _WIN32
TEST(FileSystem, EveryWindowsFormOfAPathIsLookedUp)
{
    TempDir dir;
    testsupport::WriteAll(dir / "f.txt", "x");
    std::string slashed = dir.str();
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    for (const std::string& form : {dir.str() + "\\f.txt", slashed + "/f.txt", dir.str() + "\\", slashed + "/",
                                    "\\\\?\\" + dir.str() + "\\f.txt", dir.str() + "\\\\f.txt"})
        EXPECT_TRUE(platform::Exists(form)) << form;
    EXPECT_FALSE(platform::Exists(dir.str() + "\\f.tx?"));
}
#endif
