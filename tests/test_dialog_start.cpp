/*
 * Checks the two ends of the dialog's life: what it shows right after OnInitDialog, and what
 * OnClose drops after a load. The views are painted from the engine into memory surfaces, so no
 * window is needed.
 */
#include <gtest/gtest.h>

#include "app/VarduneDlg.h"
#include "fake_host.h"
#include "test_support.h"
#include "text/messages.h"

namespace {

TEST(DialogStart, InitShowsStartValuesAndBlackViews)
{
    FakeHost host;
    CVarduneDlg dlg(host);
    EXPECT_TRUE(dlg.OnInitDialog());

    EXPECT_TRUE(host.boxes.empty());
    // Only the first and last events are fixed; what start-up records between them is left open.
    EXPECT_EQ(host.events.front(), "show");
    EXPECT_EQ(host.events.back(), "show");
    EXPECT_EQ(host.controls.m_strPatternOffset, "000");
    EXPECT_EQ(host.controls.m_strSrcStatus, msg::kNotLoaded);
    EXPECT_EQ(host.controls.m_strConvStatus, msg::kNotConverted);
    EXPECT_EQ(host.controls.m_strSrcBmp, "");
    EXPECT_EQ(host.controls.m_bMatchPaletteBlock, 0);

    // The three views have nothing to show: a window paints them black at any size.
    for (views::View v : {views::View::Source, views::View::Chip, views::View::Palette}) {
        EXPECT_TRUE(views::PictureOf(dlg.Engine(), v).Empty());
        views::Pane& pane = views::PaneOf(dlg.m_views, v);
        EXPECT_EQ(pane.LayOut(dlg.Engine(), v, 400, 400).contentW, 0);
        const platform::Surface& frame = pane.Paint(dlg.Engine(), v, {0, 0, 400, 400});
        EXPECT_EQ(frame.width, 400);
        // Coordinates run from 0 to 399, so this is the far corner: black fills the pane although
        // its content has no width.
        EXPECT_EQ(frame.At(399, 399), 0u);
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
    // Starts as true so that the false expected below can only have been written by LoadInputs.
    bool keep = true;
    ASSERT_TRUE(dlg.LoadInputs(keep));
    EXPECT_FALSE(keep);

    // The 16x8 source is what the source view shows.
    const platform::Surface shown = testsupport::ShownView(dlg.Engine(), views::View::Source);
    EXPECT_EQ(shown.width, 16);
    EXPECT_EQ(shown.At(5, 0), ToRgb(dlg.Engine().Source().GetPixelColor(5, 0)));
    // An empty view is black, so a pixel that is not 0 shows that the source was really drawn.
    EXPECT_NE(shown.At(5, 0), 0u);

    dlg.OnClose();
    EXPECT_FALSE(dlg.Engine().Source().IsValid());
    EXPECT_FALSE(dlg.Engine().Chip().IsValid());
    EXPECT_TRUE(views::PictureOf(dlg.Engine(), views::View::Source).Empty());
    EXPECT_TRUE(host.boxes.empty());
}

} // namespace
