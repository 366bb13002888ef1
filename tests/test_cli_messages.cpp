// What a user reads when a command cannot do its work: what happened, to which file and
// why, in both languages, as the command line prints it.
#include <gtest/gtest.h>

#include <filesystem>

#include "bmp_builder.h"
#include "fake_host.h"
#include "picture/DibImage.h"
#include "picture/png_format.h"
#include "run_cli.h"
#include "text/messages.h"

namespace {

struct CliMessages : ::testing::Test {
    testsupport::TempDir dir;
    void SetUp() override
    {
        WriteSmallSource(dir / "src.bmp");
        testsupport::WriteBmp(dir / "rgb.bmp", 16, 8, 24, std::vector<std::uint32_t>(16 * 8, 0x102030));
        bmptest::BmpBuilder deep;
        deep.width = 8;
        deep.height = 8;
        deep.bits = 64;
        deep.pixels.assign(8 * 8 * 8, '\0');
        testsupport::WriteAll(dir / "deep.bmp", deep.Bytes());
        bmptest::BmpBuilder huge;
        huge.width = 20000;
        huge.height = 20000;
        huge.bits = 24;
        testsupport::WriteAll(dir / "huge.bmp", huge.Bytes());
        // Line ends of an older Mac editor: CR alone.
        testsupport::WriteAll(dir / "cr.gpl", "GIMP Palette\rName: old\r0 0 0\r16 32 48\r");
        std::filesystem::create_directory(dir / "out");
    }
    CliRun Run(const std::vector<std::string>& args, const char* lang)
    {
        return RunCli(args, dir.str(), {std::string("VARDUNE_LANG=") + lang});
    }
};

struct MessageCase {
    const char* what;
    std::vector<std::string> args;
    const char* ja; // the first line; empty: the command succeeds
    const char* en;
    std::string path; // the second line, when the message names a file
};

TEST_F(CliMessages, EachFailureSaysWhatHappenedToWhichFile)
{
    const MessageCase cases[] = {
        {"64-bit BMP", {"info", "deep.bmp"}, msg::ja::kPicture64Bits, msg::en::kPicture64Bits, "deep.bmp"},
        {"64-bit BMP through a palette",
         {"info", "deep.bmp", "--palette", "cr.gpl"},
         msg::ja::kPicture64Bits,
         msg::en::kPicture64Bits,
         "deep.bmp"},
        {"over the pixel limit",
         {"info", "huge.bmp"},
         msg::ja::kPictureTooLarge,
         msg::en::kPictureTooLarge,
         "huge.bmp"},
        {"over the pixel limit through a palette",
         {"info", "huge.bmp", "--palette", "cr.gpl"},
         msg::ja::kPictureTooLarge,
         msg::en::kPictureTooLarge,
         "huge.bmp"},
        {"truecolour preset",
         {"info", "src.bmp", "--preset", "rgb.bmp"},
         msg::ja::kPresetNotIndexed,
         msg::en::kPresetNotIndexed,
         "rgb.bmp"},
        {"a palette with CR line ends", {"info", "rgb.bmp", "--palette", "cr.gpl"}, "", "", ""},
        {"verify into an empty folder name",
         {"verify", "src.bmp", "--out-dir", "", "--name", "st"},
         msg::ja::kNoOutDir,
         msg::en::kNoOutDir,
         ""},
        {"verify with an empty name",
         {"verify", "src.bmp", "--out-dir", "out", "--name", ""},
         msg::ja::kNoOutName,
         msg::en::kNoOutName,
         ""},
    };
    for (const MessageCase& c : cases) {
        for (const char* lang : {"ja", "en"}) {
            SCOPED_TRACE(std::string(c.what) + " (" + lang + ")");
            const CliRun run = Run(c.args, lang);
            const std::string first = std::string(lang)[0] == 'j' ? c.ja : c.en;
            if (first.empty()) {
                EXPECT_EQ(run.status, 0) << run.err;
                continue;
            }
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, first + "\n" + (c.path.empty() ? "" : c.path + "\n"));
        }
    }
}

// The limit the message states is the limit the readers apply.
TEST(CliMessagesText, ThePixelLimitIsTheReadersOwn)
{
    for (const char* text : {msg::ja::kPictureTooLarge, msg::en::kPictureTooLarge})
        EXPECT_NE(std::string(text).find(std::to_string(kMaxPixelBytes)), std::string::npos) << text;
}

// reverse needs only the width of --source: a truecolour picture serves, unread beyond its headers.
TEST_F(CliMessages, ReverseTakesTheWidthOfATruecolourPicture)
{
    ASSERT_EQ(Run({"convert", "src.bmp", "--out-dir", "out", "--name", "st"}, "en").status, 0);
    const CliRun run = Run({"reverse", "out/st.bmp", "out/st.mdt", "--source", "rgb.bmp", "-o", "back.bmp"}, "en");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(testsupport::ReadAll(dir / "back.bmp").substr(54), testsupport::ReadAll(dir / "src.bmp").substr(54));
}

// Every build writes PNG (our own writer): the same picture as -o back.bmp.
TEST_F(CliMessages, ReverseToPngWritesTheSamePictureAsToBmp)
{
    ASSERT_EQ(Run({"convert", "src.bmp", "--out-dir", "out", "--name", "st"}, "en").status, 0);
    for (const char* name : {"back.png", "back.bmp"}) {
        const CliRun run = Run({"reverse", "out/st.bmp", "out/st.mdt", "--columns", "2", "-o", name}, "en");
        ASSERT_EQ(run.status, 0) << name << run.err;
    }
    EXPECT_TRUE(IsPngSignature(testsupport::ReadAll(dir / "back.png")));
    if (!VARDUNE_WITH_PNG) return;
    DibImage png, bmp;
    ASSERT_EQ(png.ReadPicture(dir / "back.png"), PictureRead::Ok);
    ASSERT_EQ(bmp.ReadPicture(dir / "back.bmp"), PictureRead::Ok);
    EXPECT_EQ(png.EncodeBmp(), bmp.EncodeBmp());
}

} // namespace
