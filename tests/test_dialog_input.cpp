/*
 * Drives the dialog's input side through a fake host: the pickers, the pattern offset, auto-set
 * and load. Typed text is put into host.controls, a handler is called, and the result is read from
 * three places: the dialog's stored fields, the controls, and the events and boxes the host
 * recorded. Controls and stored fields can differ until a handler exchanges them, and several
 * tests rest on that gap. Tables hold the cases, and a loop runs them all on one dialog, so
 * records compared as whole lists are cleared on each pass.
 */
#include <gtest/gtest.h>

#include "app/VarduneDlg.h"
#include "fake_host.h"
#include "text/messages.h"

namespace {

using Boxes = std::vector<RecordedBox>;

// host stands before dlg because members are built in order of declaration and the dialog is
// constructed from the host.
struct InputDialog : ::testing::Test {
    FakeHost host;
    CVarduneDlg dlg{host};
    testsupport::TempDir dir;
    void SetUp() override
    {
        dlg.OnInitDialog();
        // Start-up records "show" events of its own, which would stand in front of the exact event
        // lists the tests expect.
        host.events.clear();
    }
};

// ---- pickers ----

struct FilePicker {
    // Handler and field are member pointers, so one loop can press each button and then look at
    // the field it owns, in the stored fields and in the controls alike.
    void (CVarduneDlg::*handler)();
    pickers::Kind kind;
    std::string DialogFields::*member;
};
const FilePicker kFilePickers[] = {
    {&CVarduneDlg::OnBrowseSrcBmp, pickers::Kind::Picture, &DialogFields::m_strSrcBmp},
    {&CVarduneDlg::OnBrowsePresetBmp, pickers::Kind::Picture, &DialogFields::m_strPresetBmp},
    {&CVarduneDlg::OnBrowseFootingCsv, pickers::Kind::Csv, &DialogFields::m_strFootingCsv},
};

TEST_F(InputDialog, FilePickerSetsItsFieldAndShowsStoredValuesOfTheOthers)
{
    for (const FilePicker& p : kFilePickers) {
        host.events.clear();
        host.pickerKinds.clear();
        // This text sits only in the control. The handler stores just the picked path and then
        // shows all stored fields, so the text is overwritten by the stored empty name.
        host.controls.m_strOutName = "typed meanwhile";
        host.pickedFile = "/picked/file";
        (dlg.*p.handler)();
        // The fields are read only for where the picker starts, not into the members.
        EXPECT_EQ(host.events, (std::vector<std::string>{"read", "pick-file", "show"}));
        EXPECT_EQ(host.pickerKinds, (std::vector<pickers::Kind>{p.kind}));
        EXPECT_EQ(dlg.Fields().*p.member, "/picked/file");
        EXPECT_EQ(host.controls.*p.member, "/picked/file");
        EXPECT_EQ(host.controls.m_strOutName, ""); // the stored value, not the typed one
    }
}

TEST_F(InputDialog, CancelledFilePickerChangesNothing)
{
    for (const FilePicker& p : kFilePickers) {
        host.events.clear();
        host.controls.m_strOutName = "typed";
        host.pickedFile.reset();
        (dlg.*p.handler)();
        // Without a "show" the controls are not rewritten, which is why the typed name survives
        // here but not after a successful pick.
        EXPECT_EQ(host.events, (std::vector<std::string>{"read", "pick-file"}));
        EXPECT_EQ(dlg.Fields().*p.member, "");
        EXPECT_EQ(host.controls.m_strOutName, "typed");
        EXPECT_TRUE(host.boxes.empty());
    }
}

// The palette is the option --palette sets: its picker lists palettes, starts in the
// palette's folder and changes only the option; cancelled, it changes nothing.
TEST_F(InputDialog, PalettePickerSetsThePaletteOption)
{
    // Hides the fixture's dir, so the old palette's path and the expected start folder both come
    // from this one.
    testsupport::TempDir dir;
    RunOptions options;
    options.palette = dir / "old.gpl";
    dlg.SetOptions(options);
    host.pickedFile = "/picked/stage.gpl";
    dlg.OnBrowsePalette();
    EXPECT_EQ(host.pickerKinds, (std::vector<pickers::Kind>{pickers::Kind::Palette}));
    EXPECT_EQ(host.fileStartFolders.back(), dir.str());
    EXPECT_EQ(dlg.Options().palette, "/picked/stage.gpl");
    // An empty pickedFile stands for a cancelled picker; the option then has to keep the path from
    // the first pick.
    host.pickedFile.reset();
    dlg.OnBrowsePalette();
    EXPECT_EQ(dlg.Options().palette, "/picked/stage.gpl");
    EXPECT_EQ(dlg.Fields().m_strSrcBmp, "");
}

// A typed folder that does not exist leaves the start to the host (pickers' start rule: test_picker_start).
TEST_F(InputDialog, FolderPickerReadsFirstAndStartsAtTheTypedFolder)
{
    host.controls.m_strOutDir = "/typed/dir";
    host.controls.m_strOutName = "typed name";
    host.pickedFolder.reset();
    dlg.OnBrowseOutDir();
    EXPECT_EQ(host.events, (std::vector<std::string>{"read", "pick-folder"}));
    EXPECT_EQ(host.folderInitialDirs, (std::vector<std::string>{""}));
    // The read before the picker stores the typed folder even though the picker was cancelled,
    // unlike the file pickers, which leave the members alone.
    EXPECT_EQ(dlg.Fields().m_strOutDir, "/typed/dir");

    host.pickedFolder = "/chosen";
    dlg.OnBrowseOutDir();
    EXPECT_EQ(host.controls.m_strOutDir, "/chosen");
    EXPECT_EQ(host.controls.m_strOutName, "typed name"); // read before, so typed text stays
}

// ---- pattern offset ----

struct OffsetCase {
    const char* text;
    // The returned offset, 0 to 0x3FF, or -1 when the text is refused.
    int value;
    const char* message; // nullptr: no box
    // The whole text in upper case, also when it is refused or when characters after the third are
    // ignored.
    const char* fieldAfter;
};
// Only the first three characters count, and reading stops at the first one that is no hex digit:
// "1234" gives 0x123 and "12G" gives 0x12. A sign uses up a place, so "+3FF" is read as "+3F".
// Empty text means 0, but blanks alone hold no digit and are refused. 3FF is the last value
// accepted and 400 the first refused.
const OffsetCase kOffsetCases[] = {
    {"", 0, nullptr, ""},
    {"000", 0, nullptr, "000"},
    {"3ff", 0x3FF, nullptr, "3FF"},
    {"1A", 0x1A, nullptr, "1A"},
    {" 7", 7, nullptr, " 7"},
    {"12G", 0x12, nullptr, "12G"},
    {"1234", 0x123, nullptr, "1234"},
    {"0x1F", 1, nullptr, "0X1F"}, // the prefix counts towards the three characters
    {"+3F", 0x3F, nullptr, "+3F"},
    {"+3FF", 0x3F, nullptr, "+3FF"},
    {"400", -1, msg::kOffsetOutOfRange, "400"},
    {"FFF", -1, msg::kOffsetOutOfRange, "FFF"},
    {"-1", -1, msg::kOffsetOutOfRange, "-1"},
    {"G1", -1, msg::kOffsetNotHex, "G1"},
    {"x", -1, msg::kOffsetNotHex, "X"},
    {"   ", -1, msg::kOffsetNotHex, "   "},
    {"\xEF\xBD\x86", -1, msg::kOffsetNotHex, "\xEF\xBC\xA6"}, // full-width f is upper-cased, still no digit
};

TEST_F(InputDialog, PatternOffsetTable)
{
    for (const OffsetCase& c : kOffsetCases) {
        host.boxes.clear();
        host.controls.m_strPatternOffset = c.text;
        // The check works on the stored field, so the typed text must be brought in first;
        // otherwise each case would test the text of the one before.
        dlg.UpdateData(true);
        EXPECT_EQ(dlg.UpperCaseAndCheckPatternOffset(), c.value) << "'" << c.text << "'";
        EXPECT_EQ(dlg.Fields().m_strPatternOffset, c.fieldAfter) << "'" << c.text << "'";
        // An offset box carries the program's name as its caption, while a refused load uses the
        // error caption.
        if (c.message) EXPECT_EQ(host.boxes, (Boxes{{c.message, msg::kAppName, false}})) << "'" << c.text << "'";
        else EXPECT_TRUE(host.boxes.empty()) << "'" << c.text << "'";
    }
}

// ---- auto-set ----

struct AutoSetCase {
    const char* src;
    const char* outDir;
    const char* footingCsv;
    const char* outName;
};
// The folder is what stands before the file name, and the CSV path adds a slash and
// background.csv, hence the double slash for a file in the root. The name ends in the first digit
// of the file name, or 0 without one: st12 gives BG_ST1, and /1/map.bmp gives BG_ST0 because
// digits in folders do not count.
const AutoSetCase kAutoSetCases[] = {
    {"/work/stage3.bmp", "/work", "/work/background.csv", "BG_ST3"},
    {"/work/st12.bmp", "/work", "/work/background.csv", "BG_ST1"},
    {"/1/map.bmp", "/1", "/1/background.csv", "BG_ST0"},
    {"/map.bmp", "/", "//background.csv", "BG_ST0"},
    {"/w/Stage5.BMP", "/w", "/w/background.csv", "BG_ST5"},
    {"/old.bMp/pic.png", "/old.bMp", "/old.bMp/background.csv", "BG_ST0"},
    {"/a/b.bmp7", "/a", "/a/background.csv", "BG_ST7"},              // the extension is searched too
    {"/a/x.bmp.txt", "/a", "/a/background.csv", "BG_ST0"},           // as is anywhere in the path
    {"/work/stage4.png", "/work", "/work/background.csv", "BG_ST4"}, // an indexed PNG as a BMP
    {"/w/Stage6.PNG", "/w", "/w/background.csv", "BG_ST6"},
};

TEST_F(InputDialog, AutoSetDerivesDirectoryFootingCsvAndName)
{
    for (const AutoSetCase& c : kAutoSetCases) {
        host.events.clear();
        const std::string src = testsupport::Native(c.src);
        host.controls.m_strSrcBmp = src;
        host.controls.m_strPresetBmp = "/p.bmp";
        // Lower case on purpose: finding "1a" again below shows that auto-set carries the field
        // through without running the offset check, which would turn it into "1A".
        host.controls.m_strPatternOffset = "1a";
        host.controls.m_bMatchPaletteBlock = 1;
        dlg.OnAutoSet();
        EXPECT_TRUE(host.boxes.empty()) << c.src;
        EXPECT_EQ(host.controls.m_strOutDir, testsupport::Native(c.outDir)) << c.src;
        EXPECT_EQ(host.controls.m_strFootingCsv, testsupport::Native(c.footingCsv)) << c.src;
        EXPECT_EQ(host.controls.m_strOutName, c.outName) << c.src;
        EXPECT_EQ(host.controls.m_strSrcBmp, src);
        EXPECT_EQ(host.controls.m_strPresetBmp, "/p.bmp");
        EXPECT_EQ(host.controls.m_strPatternOffset, "1a");
        EXPECT_EQ(host.controls.m_bMatchPaletteBlock, 1);
        EXPECT_EQ(host.events, (std::vector<std::string>{"read", "show"}));
    }
}

TEST_F(InputDialog, AutoSetWithoutBmpOrPngInThePathChangesNoField)
{
    // The extension needs its dot: "/work/bmp.txt" and "/work/png" contain the letters but are
    // refused like any other type.
    for (const char* src : {"/work/pic.gif", "", "/work/bmp.txt", "/work/png", "/a/b.dib"}) {
        host.boxes.clear();
        // Blank controls are read into the members too, so the footing CSV can be expected empty
        // on every pass.
        host.controls = DialogFields{};
        host.controls.m_strSrcBmp = src;
        host.controls.m_strOutDir = "/keep";
        host.controls.m_strOutName = "keep";
        dlg.OnAutoSet();
        EXPECT_EQ(host.boxes, (Boxes{{msg::kNoSourceBmp, msg::kAppName, false}})) << src;
        EXPECT_EQ(dlg.Fields().m_strOutDir, "/keep");
        EXPECT_EQ(dlg.Fields().m_strOutName, "keep");
        EXPECT_EQ(dlg.Fields().m_strFootingCsv, "");
    }
}

// ---- load ----

TEST_F(InputDialog, LoadChecksInOrder)
{
    WriteSmallSource(dir / "src.bmp");
    testsupport::WriteBmp(dir / "rgb.bmp", 8, 8, 24, std::vector<std::uint32_t>(64, 0xFFFFFF));
    // This preset has a colour table, so it passes the test that stops rgb.bmp, and its width of
    // 264 gets it refused.
    testsupport::WriteBmp(dir / "wide.bmp", 264, 8, 8, std::vector<std::uint32_t>(264 * 8, 1),
                          testsupport::RampColours(256));
    struct Case {
        std::string src;
        std::string preset;
        const char* message;
    };
    // Where two things are wrong, the expected message shows which check runs first. An empty
    // source wins over a missing preset, and with both files missing the source is the one
    // reported.
    const Case cases[] = {
        {"", "", msg::kNoSourceFile},
        {"", dir / "missing.bmp", msg::kNoSourceFile},
        {dir / "missing.bmp", dir / "missing.bmp", msg::kSourceOpenFailed},
        {dir.str(), "", msg::kBitmapReadFailed}, // a folder passes the existence test
        {dir / "rgb.bmp", "", msg::kTooManyColours},
        {dir / "src.bmp", dir / "missing.bmp", msg::kPresetOpenFailed},
        {dir / "src.bmp", dir / "rgb.bmp", msg::kPresetNotIndexed},
        {dir / "src.bmp", dir / "wide.bmp", msg::kPresetTooLarge},
    };
    for (const Case& c : cases) {
        host.boxes.clear();
        host.controls.m_strSrcBmp = c.src;
        host.controls.m_strPresetBmp = c.preset;
        // Not a hex number, yet just one box is expected and the text stays in lower case: a load
        // that ends early never reaches the offset check.
        host.controls.m_strPatternOffset = "zz";
        dlg.OnLoad();
        // Stops the test here if the count is wrong, since the lines below index the first box.
        ASSERT_EQ(host.boxes.size(), 1u) << c.src << " | " << c.preset;
        // A box can carry a path and a reason on a second line, so only the headline is compared.
        EXPECT_EQ(testsupport::Headline(host.boxes[0].text), c.message) << c.src << " | " << c.preset;
        EXPECT_EQ(host.boxes[0].caption, msg::kErrorCaption);
        // An early end shows what is loaded now: the source alone after a refused preset.
        const bool sourceLoaded = c.src == dir / "src.bmp";
        EXPECT_EQ(host.controls.m_strSrcStatus, sourceLoaded ? dlg.Engine().GetInfoText() : msg::kNotLoaded);
        EXPECT_EQ(host.controls.m_strPatternOffset, "zz");
    }
    // The source stays loaded after a preset failure.
    EXPECT_TRUE(dlg.Engine().Source().IsValid());
}

TEST_F(InputDialog, LoadExistenceTestGoesThroughTheHost)
{
    WriteSmallSource(dir / "src.bmp");
    // The file is on disk, so a refusal can come only from the host's answer.
    host.exists = [](const std::string&) { return false; };
    host.controls.m_strSrcBmp = dir / "src.bmp";
    dlg.OnLoad();
    // The slash binds tighter than the plus, so dir joins the whole literal: the expected second
    // line is the full path followed by the reason.
    EXPECT_EQ(host.boxes,
              (Boxes{{std::string(msg::kSourceOpenFailed) + "\n" + dir / "src.bmp: No such file or directory",
                      msg::kErrorCaption, false}}));
    EXPECT_EQ(host.existsQueries, (std::vector<std::string>{dir / "src.bmp"}));
}

TEST_F(InputDialog, LoadWithInvalidOffsetStillBuildsThePreview)
{
    WriteSmallSource(dir / "src.bmp");
    host.controls.m_strSrcBmp = dir / "src.bmp";
    host.controls.m_strPatternOffset = "g1";
    dlg.OnLoad();
    // A bad offset is reported, but it does not end the load as a bad source or preset does.
    EXPECT_EQ(host.boxes, (Boxes{{msg::kOffsetNotHex, msg::kAppName, false}}));
    EXPECT_EQ(host.controls.m_strPatternOffset, "G1");
    EXPECT_EQ(host.controls.m_strSrcStatus, dlg.Engine().GetInfoText());
    // Matching the engine's text alone would not prove that a picture was loaded.
    EXPECT_NE(host.controls.m_strSrcStatus, msg::kNotLoaded);
    EXPECT_EQ(host.controls.m_strConvStatus, dlg.Engine().GetStatusText());
    EXPECT_FALSE(std::filesystem::exists(dir / "src.log")); // the preview writes no log
}

TEST_F(InputDialog, LoadPreviewHonoursThePaletteBlockCheckBox)
{
    // The two cells differ only in their palette block: one pattern after blank 0, or two when blocks must match.
    WriteSmallSource(dir / "src.bmp");
    const std::pair<int, const char*> cases[] = {{0, "BGパターン数：2"}, {1, "BGパターン数：3"}};
    for (const auto& [matchBlock, status] : cases) {
        host.controls.m_strSrcBmp = dir / "src.bmp";
        // The same dialog loads twice, so the second count also shows that the check box is read
        // again and the preview rebuilt.
        host.controls.m_bMatchPaletteBlock = matchBlock;
        dlg.OnLoad();
        EXPECT_TRUE(host.boxes.empty());
        EXPECT_EQ(host.controls.m_strConvStatus, status);
    }
}

} // namespace
