#include <gtest/gtest.h>

#include "app/VarduneDlg.h"
#include "fake_host.h"
#include "text/messages.h"

namespace {

TEST(DialogStart, InitShowsStartValuesAndBlackViews)
{
    FakeHost host;
    CVarduneDlg dlg(host);
    EXPECT_TRUE(dlg.OnInitDialog());

    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(host.events.front(), "show");
    EXPECT_EQ(host.events.back(), "show");
    EXPECT_EQ(host.controls.m_strPatternOffset, "000");
    EXPECT_EQ(host.controls.m_strSrcStatus, msg::kNotLoaded);
    EXPECT_EQ(host.controls.m_strConvStatus, msg::kNotConverted);
    EXPECT_EQ(host.controls.m_strSrcBmp, "");
    EXPECT_EQ(host.controls.m_bMatchPaletteBlock, 0);

    // The three views, black, at the sizes of the window's view rectangles.
    const struct {
        const platform::Surface& surface;
        int w, h;
    } views[] = {{dlg.SrcView(), 400, 400}, {dlg.ConvView(), 256, 256}, {dlg.PalView(), 128, 128}};
    for (const auto& v : views) {
        EXPECT_EQ(v.surface.width, v.w);
        EXPECT_EQ(v.surface.height, v.h);
        EXPECT_EQ(v.surface.At(v.w - 1, v.h - 1), 0u);
    }
}

TEST(DialogStart, LoadDrawsTheViewsAndCloseDropsPicturesAndSurfaces)
{
    testsupport::TempDir dir;
    FakeHost host;
    CVarduneDlg dlg(host);
    dlg.OnInitDialog();
    WriteSmallSource(dir / "s.bmp");
    host.controls.m_strSrcBmp = dir / "s.bmp";
    bool keep = true;
    ASSERT_TRUE(dlg.LoadInputs(keep));
    EXPECT_FALSE(keep);

    // The 16x8 source is kept 1:1; the window enlarges it.
    EXPECT_EQ(dlg.SrcView().width, 16);
    EXPECT_EQ(dlg.SrcView().At(5, 0), ToRgb(dlg.Engine().Source().GetPixelColor(5, 0)));
    EXPECT_NE(dlg.SrcView().At(5, 0), 0u);

    dlg.OnClose();
    EXPECT_FALSE(dlg.Engine().Source().IsValid());
    EXPECT_FALSE(dlg.Engine().Chip().IsValid());
    EXPECT_TRUE(dlg.SrcView().pixels.empty());
    EXPECT_TRUE(host.boxes.empty());
}

} // namespace
