// The window's palette: a dropped palette file, the status line that names it, and the
// load road through it, on the scripted host.
#include <gtest/gtest.h>

#include "app/drop_routing.h"
#include "bmp_builder.h"
#include "dialog_fixture.h"
#include "picture/palette_file.h"
#include "text/messages.h"

namespace {

struct PaletteDialog : DialogFixture {
    // The small source in 24 bits, and its palette as a GIMP file.
    void WriteTruecolourSource()
    {
        DibImage indexed;
        ASSERT_EQ(indexed.ReadPicture(dir / "src.bmp"), PictureRead::Ok);
        std::vector<std::uint32_t> px;
        for (int y = 0; y < indexed.Height(); ++y)
            for (int x = 0; x < indexed.Width(); ++x) px.push_back(ToRgb(indexed.GetPixelColor(x, y)));
        testsupport::WriteAll(dir / "rgb.bmp", bmptest::PlainBmp(indexed.Width(), indexed.Height(), 24, px));
        std::string gpl = "GIMP Palette\n";
        for (const RgbQuad& q : indexed.ColorTable())
            gpl += std::to_string(q.rgbRed) + " " + std::to_string(q.rgbGreen) + " " + std::to_string(q.rgbBlue) + "\n";
        testsupport::WriteAll(dir / "stage.gpl", gpl);
    }
};

TEST_F(PaletteDialog, ADroppedPaletteFileIsUsedByTheNextLoadAndShownInItsField)
{
    WriteTruecolourSource();
    host.controls.m_strSrcBmp = dir / "rgb.bmp";
    EXPECT_EQ(dlg.OnLoad(), Outcome::Refused);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, std::string(msg::kTooManyColours) + "\n" + msg::kNotIndexedHint);

    // A drop of a picture and a palette: the picture's field is kept, the palette named.
    const auto fills = drop::RouteDroppedPaths({dir / "src.bmp", dir / "stage.gpl"}, false);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[1].field, drop::DropField::Palette);
    host.controls.m_strSrcBmp = dir / "rgb.bmp"; // typed into the field, not yet read
    dlg.UsePalette(fills[1].path);
    EXPECT_EQ(dlg.Options().palette, dir / "stage.gpl");
    EXPECT_EQ(host.controls.m_strSrcBmp, dir / "rgb.bmp");
    EXPECT_EQ(host.controls.m_strSrcStatus, msg::kNotLoaded);

    host.boxes.clear();
    ASSERT_EQ(dlg.OnLoad(), Outcome::Success) << (host.boxes.empty() ? "" : host.boxes[0].text);
    EXPECT_TRUE(host.boxes.empty());
    // The status line says what was read; the window shows the palette in its own field.
    EXPECT_EQ(host.controls.m_strSrcStatus, dlg.Engine().GetInfoText());
    EXPECT_EQ(dlg.Engine().Source().BitCount(), 8);
}

TEST_F(PaletteDialog, ABrokenPaletteEndsTheLoadWithItsLine)
{
    testsupport::WriteAll(dir / "bad.pal", "JASC-PAL\n0100\n2\n0 0 0\n1 2 x\n");
    host.controls.m_strSrcBmp = dir / "src.bmp";
    dlg.UsePalette(dir / "bad.pal");
    EXPECT_EQ(dlg.OnLoad(), Outcome::Refused);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, msg::Format(msg::kPaletteBadLine, 5) + "\n" + (dir / "bad.pal"));
    EXPECT_EQ(host.boxes[0].caption, msg::kErrorCaption);
}

// A window offers to build the palette of a truecolour source that has none: written
// beside it as NAME.gpl and taken at once. Declined, the source's own failure is shown.
TEST_F(PaletteDialog, ATruecolourSourceWithoutPaletteIsOfferedOne)
{
    WriteTruecolourSource();
    host.offersPalettes = true;
    host.controls.m_strSrcBmp = dir / "rgb.bmp";
    const std::string question = msg::Format(msg::kBuildPaletteQuestion, (dir / "rgb.gpl").c_str());

    host.answers = {false};
    EXPECT_EQ(dlg.OnLoad(), Outcome::Refused);
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(host.boxes[0], (RecordedBox{question, msg::kBuildPaletteCaption, true}));
    EXPECT_EQ(host.boxes[1].text, std::string(msg::kTooManyColours) + "\n" + msg::kNotIndexedHint);
    EXPECT_FALSE(platform::Exists(dir / "rgb.gpl"));

    host.boxes.clear();
    host.answers = {true};
    ASSERT_EQ(dlg.OnLoad(), Outcome::Success) << host.boxes.back().text;
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(dlg.Options().palette, dir / "rgb.gpl");
    EXPECT_EQ(ReadPaletteFile(dir / "rgb.gpl").colours.size() % 16, 0u);
    // Named in the window's palette field, not in the status line.
    EXPECT_EQ(host.controls.m_strSrcStatus, dlg.Engine().GetInfoText());
    // Each cell's colours in one block: the picture reads back as drawn.
    DibImage rgb;
    ASSERT_EQ(rgb.ReadPicture(dir / "src.bmp"), PictureRead::Ok);
    for (int y = 0; y < rgb.Height(); ++y)
        for (int x = 0; x < rgb.Width(); ++x)
            ASSERT_EQ(ToRgb(dlg.Engine().Source().GetPixelColor(x, y)), ToRgb(rgb.GetPixelColor(x, y)));

    // A host without the offer (the command line) gets the failure alone.
    host.offersPalettes = false;
    host.boxes.clear();
    dlg.UsePalette("");
    EXPECT_EQ(dlg.OnLoad(), Outcome::Refused);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_FALSE(host.boxes[0].question);
}

} // namespace
