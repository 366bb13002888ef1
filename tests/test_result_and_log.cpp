#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "core/CRes.h"
#include "core/LogFile.h"
#include "test_support.h"

using testsupport::ReadAll;
using testsupport::TempDir;

namespace {

CRes FindFault() { return CRes::Failure("deep fault"); }
CRes MiddleStep()
{
    CRes r = FindFault();
    if (!r.m_bOK) return r;
    return CRes::Failure("never");
}

} // namespace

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

TEST(CRes, FailurePassedUpKeepsTheTextOfTheLevelThatFoundIt)
{
    const CRes r = MiddleStep();
    EXPECT_FALSE(r.m_bOK);
    EXPECT_EQ(r.m_strMsg, "deep fault");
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
    EXPECT_EQ(ReadAll(dir / "a.log"),
              "abc\r\n\x92\xe8\x8b\x60\x83\x70\x83\x5e\x81\x5b\x83\x93\x90\x94\x81\x46"
              "9\r\n");
}

TEST(CLogFile, OpenInMissingFolderFailsAndLaterLinesAreDropped)
{
    TempDir dir;
    CLogFile log;
    EXPECT_FALSE(log.Open((dir / "missing/a.log").c_str()));
    log.Enable();
    log.Printf("abc\n");
    EXPECT_EQ(log.m_fp, nullptr);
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
