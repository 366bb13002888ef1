#include <gtest/gtest.h>

#include "app/VarduneDlg.h"
#include "core/messages.h"
#include "fake_host.h"

namespace {

TEST(DialogStart, InitShowsStartValuesAndHandsTheViewsToTheEngine)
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

    struct View {
        platform::Surface* dc;
        platform::Surface* engineDc;
        const platform::Surface& surface;
        const Rect& engineRect;
        int w, h;
    };
    const View views[] = {
        {dlg.m_pSrcViewDC, dlg.m_chipMaker.m_pSrcDC, dlg.m_srcView, dlg.m_chipMaker.m_rcSrc, 400, 400},
        {dlg.m_pConvViewDC, dlg.m_chipMaker.m_pConvDC, dlg.m_convView, dlg.m_chipMaker.m_rcConv, 256, 256},
        {dlg.m_pPalViewDC, dlg.m_chipMaker.m_pPalDC, dlg.m_palView, dlg.m_chipMaker.m_rcPal, 128, 120},
    };
    for (const View& v : views) {
        EXPECT_EQ(v.dc, &v.surface);
        EXPECT_EQ(v.engineDc, &v.surface);
        EXPECT_EQ(v.surface.width, v.w);
        EXPECT_EQ(v.surface.height, v.h);
        EXPECT_EQ(v.engineRect.left, 0);
        EXPECT_EQ(v.engineRect.top, 0);
        EXPECT_EQ(v.engineRect.Width(), v.w);
        EXPECT_EQ(v.engineRect.Height(), v.h);
    }
}

TEST(DialogStart, PaintRedrawsAndCloseDropsPicturesAndSurfaces)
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

    dlg.m_srcView.Clear();
    dlg.OnPaint();
    bool painted = false;
    for (std::uint32_t p : dlg.m_srcView.pixels) painted = painted || p != 0;
    EXPECT_TRUE(painted);

    dlg.OnClose();
    EXPECT_FALSE(dlg.m_chipMaker.m_srcImage.m_bValid);
    EXPECT_FALSE(dlg.m_chipMaker.m_convImage.m_bValid);
    EXPECT_EQ(dlg.m_pSrcViewDC, nullptr);
    EXPECT_EQ(dlg.m_pConvViewDC, nullptr);
    EXPECT_EQ(dlg.m_pPalViewDC, nullptr);
    EXPECT_TRUE(dlg.m_srcView.pixels.empty());
    dlg.OnPaint(); // nothing left to draw into, and no fault
    EXPECT_TRUE(host.boxes.empty());
}

} // namespace
