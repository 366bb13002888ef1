// The engine steps the dialog hands to its host as long steps (a window runs them off its
// UI thread): no box, question or exchange with the controls happens inside one, and the
// boxes come in today's order around them.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/VarduneDlg.h"
#include "fake_host.h"

namespace {

struct StepHost : FakeHost {
    bool inStep = false;
    std::vector<std::string> touchedInStep;

    void RunLongStep(const std::function<void()>& step) override
    {
        inStep = true;
        step();
        inStep = false;
        events.push_back("step");
    }
    void DoDataExchange(DialogFields& fields, bool save) override
    {
        Note("exchange");
        FakeHost::DoDataExchange(fields, save);
    }
    void ShowMessage(const std::string& text, BoxKind kind) override
    {
        Note("box");
        FakeHost::ShowMessage(text, kind);
    }
    bool AskYesNo(const std::string& text, const std::string& caption) override
    {
        Note("ask");
        return FakeHost::AskYesNo(text, caption);
    }
    void Note(const char* what)
    {
        if (inStep) touchedInStep.push_back(what);
    }
};

using Events = std::vector<std::string>;

TEST(LongSteps, EveryRoadKeepsItsBoxesOutsideTheSteps)
{
    struct Row {
        const char* what;
        bool existing;   // outputs there already, answered Yes
        bool mapBlocked; // a folder where the map data goes, answered Yes: the save fails
        bool convert;
        Events events;
    };
    const Row rows[] = {
        // Reading the source, then the preview's build.
        {"load", false, false, false, {"read", "step", "step", "show"}},
        // Build, three writers, then the commit of every file.
        {"convert", false, false, true, {"read", "step", "step", "step", "step", "step", "show", "box"}},
        {"convert over old files",
         true,
         false,
         true,
         {"read", "ask", "step", "step", "step", "step", "step", "show", "box"}},
        // A folder where the map data goes: refused before the question, nothing written.
        {"convert whose save fails", false, true, true, {"read", "box"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        testsupport::TempDir dir;
        const std::string out = dir / "out";
        std::filesystem::create_directory(out);
        WriteSmallSource(dir / "src.bmp");
        StepHost host;
        CVarduneDlg dlg(host);
        dlg.OnInitDialog();
        host.controls.m_strSrcBmp = dir / "src.bmp";
        host.controls.m_strOutDir = out;
        host.controls.m_strOutName = "st";
        if (r.convert) dlg.OnLoad();
        if (r.existing) {
            dlg.OnConvertAndSave();
            host.answers = {true};
        }
        if (r.mapBlocked) {
            std::filesystem::create_directory(out + "/st.mdt");
            host.answers = {true};
        }
        host.events.clear();
        if (r.convert) dlg.OnConvertAndSave();
        else dlg.OnLoad();
        EXPECT_EQ(host.events, r.events);
        EXPECT_TRUE(host.touchedInStep.empty());
    }
}

} // namespace
