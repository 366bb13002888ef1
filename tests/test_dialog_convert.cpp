/*
 * Drives the convert-and-save road of the dialog through a recording host and checks the message
 * boxes, the files on disk and the returned Outcome. A test sets the host's controls, loads a
 * source, queues answers for the overwrite question and calls OnConvertAndSave(). The checks come
 * first, then the question, then the pattern offset, and the log is opened before the footing CSV
 * is read. Where a run stops therefore decides which files may have changed, which the tests
 * compare through directory snapshots.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "dialog_fixture.h"
#include "text/messages.h"

namespace {

using Boxes = std::vector<RecordedBox>;
// Used only to check that the files exist, so the order means nothing; the overwrite question, for
// one, names st.log before st_pworld.csv.
const char* const kEightFiles[] = {"st.bmp",        "st_a.bmp",    "st.mdt",     "st.pwm",
                                   "st_pworld.csv", "st_code.bmp", "st_def.bmp", "st.log"};

struct ConvertDialog : DialogFixture {
    void Load()
    {
        // Boxes from earlier steps are dropped, so the assertion below sees only what this load
        // showed.
        host.boxes.clear();
        host.controls.m_strSrcBmp = dir / "src.bmp";
        dlg.OnLoad();
        ASSERT_TRUE(host.boxes.empty());
    }
    // Joins with the native separator, so the path matches the dialog's own text character for
    // character.
    std::string Out(const std::string& name) const { return out + testsupport::Native("/") + name; }
};

TEST_F(ConvertDialog, ChecksRunInOrderAndTheFirstFailingIsTheOnlyMessage)
{
    struct Case {
        bool loaded;
        std::string name;
        std::string outDir;
        const char* message;
    };
    // Several rows fail more than one check, which is what proves the order: with no source, no
    // name and no directory, only the missing source is reported. The unloaded rows stand first
    // because a later Load() is not undone between rows.
    const Case cases[] = {
        {false, "", "", msg::kNoSourceLoaded}, {false, "st", "/no/such/dir", msg::kNoSourceLoaded},
        {true, "", "", msg::kNoOutName},       {true, "", "/no/such/dir", msg::kNoOutName},
        {true, "st", "", msg::kNoOutDir},      {true, "st", "/no/such/dir", msg::kOutDirMissing},
    };
    for (const Case& c : cases) {
        if (c.loaded) Load();
        host.boxes.clear();
        host.controls.m_strOutName = c.name;
        host.controls.m_strOutDir = c.outDir;
        const Snapshot before = Snap(dir.str());
        dlg.OnConvertAndSave();
        EXPECT_EQ(host.boxes, (Boxes{{c.message, msg::kErrorCaption, false}})) << c.name << " | " << c.outDir;
        EXPECT_EQ(Snap(dir.str()), before);
        // A refused run leaves not even a log.
        EXPECT_EQ(Snap(out).size(), 0u);
    }
}

TEST_F(ConvertDialog, QuestionListsExistingOutputsInOrderAndNoLeavesDiskUnchanged)
{
    Load();
    // Every file of the run is named, the mask too, in table order, not creation order.
    testsupport::WriteAll(Out("st_pworld.csv"), "old csv");
    testsupport::WriteAll(Out("st.log"), "old log");
    testsupport::WriteAll(Out("st.bmp"), "old bmp");
    testsupport::WriteAll(Out("st_a.bmp"), "old mask");
    const Snapshot before = Snap(out);
    host.answers = {false};
    host.controls.m_strPatternOffset = "zz";
    dlg.OnConvertAndSave();
    // The wording is spelled out here instead of taken from msg, so a change to the question's
    // text or caption shows up in this test.
    const std::string question = Out("st.bmp") + "\n" + Out("st_a.bmp") + "\n" + Out("st.log") + "\n"
                                 + Out("st_pworld.csv") + "\n" + "は既存です。上書きしますか？";
    EXPECT_EQ(host.boxes, (Boxes{{question, "確認", true}}));
    EXPECT_EQ(Snap(out), before);
    EXPECT_EQ(dlg.Fields().m_strPatternOffset, "zz"); // ended before the offset was read
}

// A mask left out of the question was replaced without a word.
TEST_F(ConvertDialog, ExistingMaskAloneIsAskedAboutAndNoKeepsIt)
{
    Load();
    testsupport::WriteAll(Out("st_a.bmp"), "old mask");
    host.answers = {false};
    EXPECT_EQ(dlg.OnConvertAndSave(), Outcome::Declined);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_TRUE(host.boxes[0].question);
    EXPECT_EQ(host.boxes[0].text, Out("st_a.bmp") + "\n" + msg::kOverwriteQuestion);
    EXPECT_EQ(testsupport::ReadAll(Out("st_a.bmp")), "old mask");
}

TEST_F(ConvertDialog, YesOverwritesAndTheLogIsClosedBeforeTheSuccessMessage)
{
    Load();
    testsupport::WriteAll(Out("st.log"), "old log");
    host.answers = {true};
    // This start value survives if the success box never appears, and the comparison with the
    // finished log then fails.
    std::string logAtSuccess = "<not shown>";
    // Runs while the box is being shown. A log still open with text in its buffer would read
    // shorter here than after the run.
    host.onBox = [&](const RecordedBox& b) {
        if (b.text == msg::kSaved) logAtSuccess = testsupport::ReadAll(Out("st.log"));
    };
    host.controls.m_strPatternOffset = "1a";
    dlg.OnConvertAndSave();
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_TRUE(host.boxes[0].question);
    EXPECT_EQ(host.boxes[1], (RecordedBox{msg::kSaved, msg::kAppName, false}));
    const std::string log = testsupport::ReadAll(Out("st.log"));
    EXPECT_EQ(logAtSuccess, log);
    EXPECT_NE(log, "old log");
    EXPECT_NE(log.find("\r\n"), std::string::npos);
    for (const char* f : kEightFiles) EXPECT_TRUE(std::filesystem::exists(Out(f))) << f;
    // The offset is read as hex and written back to the control in capitals.
    EXPECT_EQ(host.controls.m_strPatternOffset, "1A");
    EXPECT_EQ(host.controls.m_strConvStatus, dlg.Engine().GetStatusText());
    EXPECT_EQ(host.controls.m_strSrcStatus, dlg.Engine().GetInfoText());
}

TEST_F(ConvertDialog, InvalidOffsetIsReportedAndTheRunCompletesFromPatternOne)
{
    Load();
    // Hex 400 is 1024, one past 3FF, the last of the 1024 patterns. The notice carries the
    // application's caption, not the error one, because the run goes on.
    host.controls.m_strPatternOffset = "400";
    dlg.OnConvertAndSave();
    EXPECT_EQ(host.boxes, (Boxes{{msg::kOffsetOutOfRange, msg::kAppName, false}, {msg::kSaved, msg::kAppName, false}}));
    // A count this small shows that the rejected offset did not push the numbering up.
    EXPECT_EQ(dlg.Engine().DefCount(), 2);
}

TEST_F(ConvertDialog, UnreadableFootingCsvStopsTheRunLeavingOnlyTheLog)
{
    Load();
    // Taken after the load, so the last check shows that the stopped run did not touch the
    // conversion status.
    const std::string statusBefore = host.controls.m_strConvStatus;
    host.controls.m_strFootingCsv = dir / "missing.csv";
    dlg.OnConvertAndSave();
    const std::string detail = dir / "missing.csv: No such file or directory";
    EXPECT_EQ(host.boxes,
              (Boxes{{std::string(msg::kFootingCsvOpenFailed) + "\n" + detail, msg::kErrorCaption, false}}));
    // The log's content is compared with itself; what this pins is that no other file exists.
    EXPECT_EQ(Snap(out), (Snapshot{{"st.log", testsupport::ReadAll(Out("st.log"))}}));
    EXPECT_EQ(host.controls.m_strConvStatus, statusBefore);
}

TEST_F(ConvertDialog, OutputDirectoryThatIsAFileIsRefusedBeforeAnythingIsWritten)
{
    Load();
    testsupport::WriteAll(dir / "plain", "x");
    host.controls.m_strOutDir = dir / "plain";
    dlg.OnConvertAndSave();
    // A path that does not exist gives the bare message, as in the first test; one that exists but
    // is no directory adds this second line with the reason.
    const std::string detail = dir / "plain: Not a directory";
    EXPECT_EQ(host.boxes, (Boxes{{std::string(msg::kOutDirMissing) + "\n" + detail, msg::kErrorCaption, false}}));
    EXPECT_EQ(testsupport::ReadAll(dir / "plain"), "x");
}

TEST_F(ConvertDialog, TooManyPatternsLeavesOnlyTheNewLogBesideEarlierOutputs)
{
    // 33 x 32 cells, each its own pattern: more than 1024.
    const int w = 33 * 8;
    const int h = 32 * 8;
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int cell = (y / 8) * 33 + x / 8;
            const int bit = (y % 8) * 8 + x % 8;
            // Writes cell + 1 in binary over the cell's first 11 pixels, colour 2 for a set bit
            // and 1 for a clear one, and 0 elsewhere. Cell 0 gives 2 and then ten 1s. The highest
            // value, 33 * 32 = 1056, fits in 11 bits, so no two cells are alike.
            px[static_cast<std::size_t>(y) * w + x] = bit < 11 ? (((cell + 1) >> bit) & 1) + 1 : 0;
        }
    testsupport::WriteBmp(dir / "big.bmp", w, h, 8, px, testsupport::RampColours(256));
    host.controls.m_strSrcBmp = dir / "big.bmp";
    bool keep = false;
    ASSERT_TRUE(dlg.LoadInputs(keep));
    // One existing output brings up the question; after a yes it must still keep its old content,
    // since the run fails before replacing it.
    testsupport::WriteAll(Out("st_def.bmp"), "earlier def");
    host.answers = {true};
    dlg.OnConvertAndSave();
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(host.boxes[1], (RecordedBox{msg::kTooManyPatterns, msg::kErrorCaption, false}));
    const Snapshot after = Snap(out);
    EXPECT_EQ(after.size(), 2u);
    EXPECT_EQ(after.at("st_def.bmp"), "earlier def");
    EXPECT_TRUE(after.count("st.log"));
}

// How each road ended is a value of its own, so a command line's exit status never hangs
// on a message's wording.
TEST_F(ConvertDialog, EachRoadReportsHowItEnded)
{
    EXPECT_EQ(dlg.OnConvertAndSave(), Outcome::Refused); // nothing loaded
    host.controls.m_strSrcBmp = dir / "missing.bmp";
    EXPECT_EQ(dlg.OnLoad(), Outcome::Refused);
    host.controls.m_strSrcBmp = dir / "src.bmp";
    EXPECT_EQ(dlg.OnLoad(), Outcome::Success);
    EXPECT_EQ(dlg.OnConvertAndSave(), Outcome::Success);
    // The run above left its outputs in place, so this one has something to ask about.
    host.answers = {false};
    EXPECT_EQ(dlg.OnConvertAndSave(), Outcome::Declined);
    // A 1-pixel preset cannot hold the source's new patterns: the build itself fails.
    testsupport::WriteBmp(dir / "tiny.bmp", 1, 1, 8, {0}, testsupport::RampColours(256));
    host.controls.m_strPresetBmp = dir / "tiny.bmp";
    EXPECT_EQ(dlg.OnLoad(), Outcome::Failed);
    // The outputs are still there, so a yes is needed to get past the question. The result is
    // Failed and not Refused: the source still counts as loaded after the failed OnLoad().
    host.answers = {true};
    EXPECT_EQ(dlg.OnConvertAndSave(), Outcome::Failed);
}

} // namespace
