#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "app/VarduneDlg.h"
#include "core/CRes.h"
#include "core/LogFile.h"
#include "fake_host.h"
#include "test_support.h"

using testsupport::ReadAll;
using testsupport::TempDir;

TEST(CRes, DefaultAndSuccessCarryNoText)
{
    CRes r;
    EXPECT_TRUE(r.m_bOK);
    EXPECT_EQ(r.m_strMsg, "");
    EXPECT_TRUE(CRes::Success().m_bOK);
    EXPECT_EQ(CRes::Success().m_strMsg, "");
}

TEST(CRes, FailureWithNullTextHasEmptyMessage)
{
    const CRes r = CRes::Failure(static_cast<const char*>(nullptr));
    EXPECT_FALSE(r.m_bOK);
    EXPECT_EQ(r.m_strMsg, "");
}

// The footing reader finds the bad field three levels down; the box shows its text as made.
TEST(CRes, FailurePassedUpKeepsTheTextOfTheLevelThatFoundIt)
{
    TempDir dir;
    FakeHost host;
    CVarduneDlg dlg(host);
    dlg.OnInitDialog();
    WriteSmallSource(dir / "src.bmp");
    testsupport::WriteAll(dir / "f.csv", "1:2A:5,zz\r\n");
    host.controls.m_strSrcBmp = dir / "src.bmp";
    host.controls.m_strFootingCsv = dir / "f.csv";
    host.controls.m_strOutDir = dir.str();
    host.controls.m_strOutName = "st";
    dlg.OnLoad();
    dlg.OnConvertAndSave();
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "コード値を取り込めませんでした。[zz]\n");
}

TEST(CLogFile, DisabledWritesNothingEvenWhenOpen)
{
    TempDir dir;
    CLogFile log;
    ASSERT_TRUE(log.Open((dir / "a.log").c_str()));
    log.Printf("abc\n");
    EXPECT_EQ(ReadAll(dir / "a.log"), "");
}

TEST(CLogFile, EachLineIsOnDiskWhenPrintfReturnsWithCrLfAndCp932)
{
    TempDir dir;
    CLogFile log;
    ASSERT_TRUE(log.Open((dir / "a.log").c_str()));
    log.Enable();
    log.Printf("abc\n");
    EXPECT_EQ(ReadAll(dir / "a.log"), "abc\r\n");
    log.Printf("定義パターン数：%d\n", 9);
    // 定 義 パ タ ー ン 数 ： in CP932, then "9" CR LF
    EXPECT_EQ(ReadAll(dir / "a.log"), "abc\r\n\x92\xe8\x8b\x60\x83\x70\x83\x5e\x81\x5b\x83\x93\x90\x94\x81\x46"
                                      "9\r\n");
}

TEST(CLogFile, OpenInMissingFolderFailsAndLaterLinesAreDropped)
{
    TempDir dir;
    CLogFile log;
    EXPECT_FALSE(log.Open((dir / "missing/a.log").c_str()));
    log.Enable();
    log.Printf("abc\n");
    EXPECT_FALSE(std::ifstream(dir / "missing/a.log").good());
}

TEST(CLogFile, SecondOpenKeepsFirstFileAndEmptiesSecond)
{
    TempDir dir;
    testsupport::WriteAll(dir / "b.log", "old contents");
    CLogFile log;
    ASSERT_TRUE(log.Open((dir / "a.log").c_str()));
    log.Enable();
    log.Printf("first\n");
    ASSERT_TRUE(log.Open((dir / "b.log").c_str()));
    EXPECT_EQ(ReadAll(dir / "b.log"), "");
    log.Printf("second\n"); // Open leaves the log enabled
    EXPECT_EQ(ReadAll(dir / "a.log"), "first\r\n");
    EXPECT_EQ(ReadAll(dir / "b.log"), "second\r\n");
}

TEST(CLogFile, DestructorClosesTheFile)
{
    TempDir dir;
    {
        CLogFile log;
        ASSERT_TRUE(log.Open((dir / "a.log").c_str()));
        log.Enable();
        log.Printf("x%s\n", "y");
    }
    EXPECT_EQ(ReadAll(dir / "a.log"), "xy\r\n");
}
