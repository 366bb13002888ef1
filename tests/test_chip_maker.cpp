/*
 * Checks what ChipMaker accepts as source and preset pictures, and what a load, a failed load, a
 * build or a Reset leaves behind. Tests write small bitmaps into a TempDir, load them through an
 * Engine and read back the images, the count and the info and status texts. A source is loaded
 * before a preset or a build, since a source load also prepares the blank chip image.
 */
#include <gtest/gtest.h>

#include "engine/ChipMaker.h"
#include "platform/surface.h"
#include "test_support.h"
#include "text/messages.h"

using testsupport::TempDir;
using testsupport::WriteBmp;

namespace {

std::vector<std::uint32_t> Filled(int w, int h, std::uint32_t v)
{
    return std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, v);
}

using Engine = testsupport::ViewedEngine;

// The count a build from pattern `offset` over the loaded source leaves.
int BuildFrom(ChipMaker& cm, int offset)
{
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. After a failed build the count is therefore still returned.
    EXPECT_TRUE(cm.BuildBgMap({.startNumber = offset, .keepPatterns = true}).m_bOK);
    return cm.DefCount();
}

} // namespace

TEST(ChipMakerLoad, SourceRefusalsLeaveTheSourceEmpty)
{
    TempDir dir;
    WriteBmp(dir / "rgb.bmp", 16, 16, 24, Filled(16, 16, 0x123456));
    testsupport::WriteAll(dir / "junk.bmp", "not a bitmap at all, just text");
    const struct {
        std::string path;
        const char* message;
    } cases[] = {
        {dir / "rgb.bmp", msg::kTooManyColours},
        {dir / "junk.bmp", msg::kBitmapReadFailed},
        {dir / "missing.bmp", msg::kBitmapReadFailed},
        {dir.str(), msg::kBitmapReadFailed}, // a folder is no picture
    };
    for (const auto& c : cases) {
        Engine e;
        const CRes r = e.cm.LoadSourceBmp(c.path);
        EXPECT_FALSE(r.m_bOK) << c.path;
        EXPECT_EQ(testsupport::Headline(r.m_strMsg), c.message) << c.path;
        EXPECT_FALSE(e.cm.Source().IsValid());
        EXPECT_EQ(e.cm.GetInfoText(), "未読込");
    }
}

TEST(ChipMakerLoad, FailedSourceLoadKeepsChipImageAndCount)
{
    TempDir dir;
    WriteBmp(dir / "ok.bmp", 16, 16, 8, Filled(16, 16, 1));
    Engine e;
    ASSERT_TRUE(e.cm.LoadSourceBmp(dir / "ok.bmp").m_bOK);
    // Building first moves the count away from the 0 that a source load shows, so a failed load
    // that reset it would be noticed.
    const int count = BuildFrom(e.cm, 7);
    EXPECT_FALSE(e.cm.LoadSourceBmp(dir / "missing.bmp").m_bOK);
    EXPECT_TRUE(e.cm.Chip().IsValid());
    EXPECT_EQ(e.cm.DefCount(), count);
}

TEST(ChipMakerLoad, SourceHasNoSizeLimitAndPreparesBlankImages)
{
    TempDir dir;
    // 300 / 8 rounds down to 37 and 200 / 8 is 25, the map size in the info text. The chip image
    // stays 256 x 256 whatever the source size.
    WriteBmp(dir / "s.bmp", 300, 200, 8, Filled(300, 200, 3), testsupport::RampColours(256));
    Engine e;
    ASSERT_TRUE(e.cm.LoadSourceBmp(dir / "s.bmp").m_bOK);
    EXPECT_EQ(e.cm.GetInfoText(), "サイズ：(300, 200) 色数：256, BGサイズ：(37, 25)\n");
    EXPECT_EQ(e.cm.GetStatusText(), "BGパターン数：0");
    const DibImage& chip = e.cm.Chip();
    EXPECT_EQ(chip.Width(), 256);
    EXPECT_EQ(chip.Height(), 256);
    EXPECT_EQ(chip.BitCount(), 8);
    EXPECT_EQ(chip.GetPixelIndex(255, 255), 0);
    EXPECT_EQ(chip.ColorTable()[255], RgbQuad{});
}

TEST(ChipMakerLoad, ColourCountComesFromTheBitCountNotTheTableSize)
{
    TempDir dir;
    // The file carries 3 colours at 4 bits per pixel, yet the text must say 16, which is 2 to the
    // power 4.
    WriteBmp(dir / "s.bmp", 16, 8, 4, Filled(16, 8, 2), {0x000000, 0xFF0000, 0x00FF00}, 3);
    Engine e;
    ASSERT_TRUE(e.cm.LoadSourceBmp(dir / "s.bmp").m_bOK);
    EXPECT_EQ(e.cm.GetInfoText(), "サイズ：(16, 8) 色数：16, BGサイズ：(2, 1)\n");
}

TEST(ChipMakerLoad, PresetChecksInOrder)
{
    TempDir dir;
    WriteBmp(dir / "src.bmp", 16, 16, 8, Filled(16, 16, 1));
    WriteBmp(dir / "wide.bmp", 257, 10, 8, Filled(257, 10, 1));
    WriteBmp(dir / "tall.bmp", 8, 257, 4, Filled(8, 257, 1));
    // Both too large and not indexed: the message expected for it shows that the colour format is
    // checked before the size. The two pictures above are one pixel over the 256 limit, in width
    // and in height.
    WriteBmp(dir / "big24.bmp", 300, 300, 24, Filled(300, 300, 0xFFFFFF));
    const struct {
        std::string path;
        const char* message;
    } cases[] = {
        {dir / "wide.bmp", msg::kPresetTooLarge},
        {dir / "tall.bmp", msg::kPresetTooLarge},
        {dir / "big24.bmp", msg::kPresetNotIndexed},
        {dir / "missing.bmp", msg::kBitmapReadFailed},
    };
    for (const auto& c : cases) {
        Engine e;
        // This load gives the engine a valid chip image, so the checks below show that a refused
        // preset drops it and does not fall back to the blank one.
        ASSERT_TRUE(e.cm.LoadSourceBmp(dir / "src.bmp").m_bOK);
        const CRes r = e.cm.LoadPresetBmp(c.path);
        EXPECT_EQ(testsupport::Headline(r.m_strMsg), c.message) << c.path;
        EXPECT_FALSE(e.cm.Chip().IsValid()) << "no half-accepted preset stays";
        EXPECT_EQ(e.cm.GetStatusText(), "未変換");
    }
}

TEST(ChipMakerLoad, SmallFourBitPresetBecomesTheChipImageAsItIs)
{
    TempDir dir;
    WriteBmp(dir / "src.bmp", 16, 16, 8, Filled(16, 16, 1));
    std::vector<std::uint32_t> px(128 * 64);
    // The width of 128 is a multiple of 16, so each row starts again at 0 and a pixel's index is x
    // % 16; (3, 0) holds 3.
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint32_t>(i % 16);
    WriteBmp(dir / "preset.bmp", 128, 64, 4, px, testsupport::RampColours(16));
    Engine e;
    ASSERT_TRUE(e.cm.LoadSourceBmp(dir / "src.bmp").m_bOK);
    const int count = BuildFrom(e.cm, 5);
    ASSERT_TRUE(e.cm.LoadPresetBmp(dir / "preset.bmp").m_bOK);
    EXPECT_EQ(e.cm.Chip().Width(), 128);
    EXPECT_EQ(e.cm.Chip().Height(), 64);
    EXPECT_EQ(e.cm.Chip().BitCount(), 4);
    EXPECT_EQ(e.cm.Chip().GetPixelIndex(3, 0), 3);
    EXPECT_EQ(e.cm.DefCount(), count) << "a preset does not touch the count";
}

TEST(ChipMakerState, StatusTextAroundTheLimit)
{
    TempDir dir;
    WriteBmp(dir / "src.bmp", 8, 8, 8, Filled(8, 8, 0));
    Engine e;
    EXPECT_EQ(e.cm.GetStatusText(), "未変換");
    ASSERT_TRUE(e.cm.LoadSourceBmp(dir / "src.bmp").m_bOK);
    EXPECT_EQ(e.cm.GetStatusText(), "BGパターン数：0");
    // A blank source defines nothing: the count is the offset the build started from.
    const struct {
        int count;
        const char* text;
    } cases[] = {
        {256, "BGパターン数：256"},
        {257, "BGパターン数：257 ※BG最大定義数を超過"},
    };
    // The cases share one engine, so the second build must set the count to 257 from its own start
    // number and not add to the 256 before it.
    for (const auto& c : cases) {
        ASSERT_EQ(BuildFrom(e.cm, c.count), c.count);
        EXPECT_EQ(e.cm.GetStatusText(), c.text);
    }
}

TEST(ChipMakerState, ResetDropsPicturesButKeepsTheCount)
{
    TempDir dir;
    WriteBmp(dir / "src.bmp", 8, 8, 8, Filled(8, 8, 0));
    Engine e;
    ASSERT_TRUE(e.cm.LoadSourceBmp(dir / "src.bmp").m_bOK);
    ASSERT_EQ(BuildFrom(e.cm, 12), 12);
    e.cm.Reset();
    EXPECT_FALSE(e.cm.Source().IsValid());
    EXPECT_FALSE(e.cm.Chip().IsValid());
    // The count outlives the chip image, so a DefCount above 0 does not prove that there is an
    // image to read.
    EXPECT_EQ(e.cm.DefCount(), 12);
}
