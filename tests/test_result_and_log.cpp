#include <gtest/gtest.h>

#include "app/VarduneDlg.h"
#include "core/CRes.h"
#include "core/LogFile.h"
#include "fake_host.h"
#include "platform/byte_sink.h"
#include "platform/encoding.h"
#include "test_support.h"
#include "text/messages.h"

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
    // The cast gives the null the type of C text. A std::string must not be built from a null
    // pointer, so the null has to become an empty message first.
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
    // One box in total also means that OnLoad raised none. ASSERT stops the test here, before
    // boxes[0] is read from an empty list.
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "コード値を取り込めませんでした。[zz]\n");
}

// Lines of the tests' own, beside the log's table.
constexpr LogLine kAbc{"abc\n"};
constexpr LogLine kFirst{"first\n"};
constexpr LogLine kWithText{"x%s\n"};

TEST(CLogFile, DisabledWritesNothingEvenWithASink)
{
    platform::StringSink sink;
    CLogFile log;
    log.Attach(&sink);
    log.Write<kAbc>();
    EXPECT_EQ(sink.bytes, "");
}

TEST(CLogFile, EachLineReachesTheSinkWhenWriteReturnsWithCrLfAndCp932)
{
    platform::StringSink sink;
    CLogFile log;
    log.Attach(&sink);
    log.Enable();
    log.Write<kAbc>();
    EXPECT_EQ(sink.bytes, "abc\r\n");
    log.Write<logline::kDefCount>(9);
    // 定 義 パ タ ー ン 数 ： in CP932, then "9" CR LF
    EXPECT_EQ(sink.bytes, "abc\r\n\x92\xe8\x8b\x60\x83\x70\x83\x5e\x81\x5b\x83\x93\x90\x94\x81\x46"
                          "9\r\n");
}

TEST(CLogFile, WithoutASinkLinesAreDroppedAndNothingFails)
{
    CLogFile log;
    log.Enable();
    log.Write<kAbc>();
    EXPECT_FALSE(log.Failed());
}

TEST(CLogFile, LaterLinesGoToTheSinkAttachedLast)
{
    platform::StringSink first;
    platform::StringSink second;
    CLogFile log;
    log.Attach(&first);
    log.Enable();
    log.Write<kFirst>();
    log.Attach(&second);
    log.Write<kWithText>("y"); // attaching leaves the log enabled
    EXPECT_EQ(first.bytes, "first\r\n");
    EXPECT_EQ(second.bytes, "xy\r\n");
}

TEST(CLogFile, ALineTheSinkRefusesMarksTheLogFailed)
{
    struct RefusingSink : platform::ByteSink {
        using ByteSink::Write;
        bool Write(const void*, std::size_t) override { return false; }
    } sink;
    CLogFile log;
    log.Attach(&sink);
    log.Enable();
    EXPECT_FALSE(log.Failed());
    log.Write<kAbc>();
    EXPECT_TRUE(log.Failed());
}

// Every line of the log's table is stored in CP932 without loss, and the lines that repeat a
// catalogue text repeat it exactly: the log and the box never tell two stories.
TEST(LogLines, EachEncodesInCp932AndAgreesWithTheCatalogue)
{
    for (const LogLine* line : logline::kAll) {
        const std::string text = line->format;
        EXPECT_EQ(platform::Cp932ToUtf8(platform::Utf8ToCp932(text)), text);
    }
    EXPECT_EQ(std::string(logline::kBitmapShort.format), std::string(msg::ja::kBitmapShortWarning) + "\n");
    EXPECT_TRUE(std::string(logline::kTooManyPatterns.format).starts_with(msg::ja::kTooManyPatterns));
    EXPECT_TRUE(std::string(logline::kPatternOutsidePreset.format).starts_with(msg::ja::kPatternOutsidePreset));
}
