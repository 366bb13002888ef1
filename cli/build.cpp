// vardune-cli build: the stages of a set file converted in order, each later one taking
// the chip image of the one before as its preset, all committed as one transaction.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>

#include "app/VarduneDlg.h"
#include "app/paths.h"
#include "cli/cli_host.h"
#include "cli/commands.h"
#include "cli/depfile.h"
#include "cli/json.h"
#include "cli/report.h"
#include "cli/stage_set.h"
#include "core/footing_table.h"
#include "platform/console.h"
#include "platform/fs.h"
#include "run/run_group.h"

namespace {

constexpr int kMapPatterns = 256;    // the map keeps a pattern number's low 8 bits
constexpr int kSheetPatterns = 1024; // slots on a 256x256 chip image

// What a finished stage gives the next one, the summary line and the report.
struct StageResult {
    const SetStage* stage = nullptr;
    std::string label; // DIR/NAME as composed, for the summary line
    std::string offset;
    bool fromPreset = false;
    int patterns = 0, cells = 0, footingCells = 0;
    std::vector<std::string> files;  // final paths, in the run table's order
    std::vector<std::string> inputs; // source, footing CSV
    std::string chipImage;           // the finished chip image, under its temporary name
    JsonWriter report;               // the stage's object but its files
};

// The state of one build, handed from step to step. It borrows the set and the arguments, so both
// must outlive it. `done` holds the finished stages in set order: an empty `done` marks the first
// stage, and done.back() is the one a later stage builds on.
struct SetRun {
    const StageSet& set;
    const CliArgs& args;
    RunGroup group;
    std::vector<StageResult> done;
    std::string message; // the failure's, as printed
    // Stays null when the commit or the depfile fails, as no single stage is to blame; the report
    // then has no failedStage.
    const SetStage* failed = nullptr;
};

// Pads with zeros to three digits: 26 gives "01A". StageOffset passes only numbers below 1024, so
// the result ends at "3FF".
std::string Hex3(int n)
{
    char text[8];
    std::snprintf(text, sizeof text, "%03X", n);
    return text;
}

// Line and offset for a stage: the set's for the first, the next free number for later ones.
bool StageOffset(SetRun& run, const SetStage& stage, std::string& offset)
{
    const StageSet& set = run.set;
    if (run.done.empty()) {
        offset = stage.offset.value_or(set.offset);
        return true;
    }
    // Patterns are numbered from 0, so the count of the stage before is also the first free
    // number: after 26 patterns (0-25) the next stage starts at 26, "01A".
    const int next = run.done.back().patterns;
    if (stage.offset) {
        offset = *stage.offset;
        // A stage's own offset may leap ahead but not fall inside the numbers already taken: after
        // 26 patterns "020" (32) passes and "010" (16) is refused. std::stoi throws on text that
        // is no number, so the offset must be valid hexadecimal by now.
        if (std::stoi(offset, nullptr, 16) >= next) return true;
        run.message = msg::Format(msg::kSetOffsetBelow, set.path.c_str(), stage.offsetLine, stage.name.c_str(),
                                  offset.c_str(), next);
        return false;
    }
    // 1023 ("3FF") is the last start that still has a slot; a stage before that ended with 1024
    // patterns leaves none.
    if (next < kSheetPatterns) {
        offset = Hex3(next);
        return true;
    }
    run.message = msg::Format(msg::kSetNoFreePattern, set.path.c_str(), stage.line, stage.name.c_str());
    return false;
}

// Takes the stage's numbers out of the engine while its dialog is still alive; RunStage's dialog
// is gone when the summary and the report are written. `r.stage` and `r.offset` must be set before
// the call.
void Describe(StageResult& r, const CVarduneDlg& dlg)
{
    const ChipMaker& cm = dlg.Engine();
    r.patterns = cm.DefCount();
    r.cells = cm.MapWidth() * cm.MapHeight();
    // Counts the cells whose footing value has a nonzero low byte. A negative result of Find is
    // raised to 0 first: -1 & 0xFF would be 255 and count a cell that has no entry.
    const FootingTable table(cm.FootingMap());
    for (const BgMapEntry& e : cm.BgMap())
        if ((std::max(table.Find(e), 0) & 0xFF) != 0) ++r.footingCells;
    JsonWriter& j = r.report;
    j.BeginObject().Key("name").String(r.stage->name).Key("line").Int(r.stage->line);
    j.Key("source").String(r.stage->source).Key("offset").String(r.offset);
    j.Key("patterns").Int(r.patterns).Key("nextPattern").Int(r.patterns);
    // Patterns below FirstNewPattern came with the preset: 26 patterns with the first new one at
    // 16 are 10 new and 16 kept.
    j.Key("new").Int(r.patterns - cm.FirstNewPattern()).Key("kept").Int(cm.FirstNewPattern());
    j.Key("budget").BeginArray();
    // `left` goes negative once a limit is passed: 300 patterns give -44 of 256 and 724 of 1024.
    for (int limit : {kMapPatterns, kSheetPatterns})
        j.BeginObject()
            .Key("limit")
            .Int(limit)
            .Key("used")
            .Int(r.patterns)
            .Key("left")
            .Int(limit - r.patterns)
            .EndObject();
    j.EndArray();
    j.Key("cells").Int(r.cells).Key("footingCells").Int(r.footingCells);
    WriteWarnings(j, dlg);
    j.EndObject(); // closed, so the writer may move; the report reopens it for the files
}

// One stage through the dialog's own roads, as `convert` runs it; false when it failed.
bool RunStage(SetRun& run, const SetStage& stage, bool& told)
{
    StageResult r;
    r.stage = &stage;
    told = false;
    // No host exists yet, so an offset failure has been printed by nobody: `told` stays false and
    // Build prints run.message itself. From the next line on the host prints the errors, and a
    // second print would repeat them.
    if (!StageOffset(run, stage, r.offset)) return false;
    told = true;
    const StageSet& set = run.set;
    // Only the first stage starts from the set's preset. Later ones read the chip image of the
    // stage before under its temporary name, as the final file is not in place until the commit.
    const std::string preset = run.done.empty() ? set.preset.value_or("") : run.done.back().chipImage;
    r.fromPreset = !preset.empty();
    // Quiet, so a stage's success text stays off stdout, where the summary or the JSON report
    // goes; errors still reach stderr.
    CliHost host(run.args.force, true);
    CVarduneDlg dlg(host);
    dlg.OnInitDialog();
    // Filled after OnInitDialog: an exchange from the dialog to the host replaces the controls as
    // a whole, so values set before one would be lost.
    DialogFields& f = host.controls;
    f.m_strSrcBmp = stage.source;
    f.m_strPresetBmp = preset;
    f.m_strPatternOffset = r.offset;
    f.m_bMatchPaletteBlock = set.matchBlock ? 1 : 0;
    // The command line's folder wins over the set's. CheckInputs resolves it the same way, and the
    // two must stay alike or the check would look at other paths than the run writes.
    f.m_strOutDir = run.args.outDir.value_or(set.outDir);
    f.m_strOutName = stage.name;
    f.m_strFootingCsv = stage.footing.value_or("");
    dlg.SetOptions({.skip = set.skip, .strict = set.strict || run.args.strict, .palette = set.palette.value_or("")});
    bool keepPatterns = false;
    // Converts only when the inputs loaded. Handing over the group leaves the outputs to Build's
    // commit or rollback instead of finishing them here.
    if (!dlg.LoadInputs(keepPatterns) || dlg.ConvertAndSave(&run.group) != Outcome::Success) {
        run.message = host.LastError();
        return false;
    }
    const paths::OutputPathSet outputs = paths::ComposeOutputPaths(f.m_strOutDir, f.m_strOutName);
    r.label = paths::ComposeOutputPath(f.m_strOutDir, f.m_strOutName, "");
    // The composed paths stand in the order of run::File, so an index is also the file's number;
    // outputs the run leaves out are not listed.
    for (std::size_t i = 0; i < outputs.size(); ++i)
        if (dlg.Writes(static_cast<run::File>(i))) r.files.push_back(outputs[i]);
    // The chip image taken from the stage before is not listed: it is a product of the same run,
    // and its temporary name would mean nothing in a depfile.
    r.inputs = {stage.source, stage.footing.value_or("")};
    r.chipImage = run.group.TempPathOf(outputs[run::kChip]);
    Describe(r, dlg);
    // Added last, so a failed stage never enters `done` and the next stage can rely on a complete
    // entry.
    run.done.push_back(std::move(r));
    return true;
}

void PrintSummary(const SetRun& run)
{
    for (const StageResult& r : run.done) {
        const int files = static_cast<int>(r.files.size());
        const std::string line = r.fromPreset ? msg::Format(msg::kSetStageLineFrom, r.label.c_str(), r.patterns,
                                                            r.offset.c_str(), r.cells, r.footingCells, files)
                                              : msg::Format(msg::kSetStageLine, r.label.c_str(), r.patterns, r.cells,
                                                            r.footingCells, files);
        platform::WriteText(stdout, line + "\n");
    }
}

// Describes a failed run as well as a good one. With a nonzero status the finished stages are
// still listed, but with empty `files` arrays and a file total of 0.
std::string Report(const SetRun& run, int status)
{
    JsonWriter j;
    j.BeginObject().Key("command").String("build").Key("ok").Bool(status == 0).Key("exitStatus").Int(status);
    if (status != 0) j.Key("message").String(run.message);
    if (run.failed)
        j.Key("failedStage")
            .BeginObject()
            .Key("name")
            .String(run.failed->name)
            .Key("line")
            .Int(run.failed->line)
            .EndObject();
    std::size_t files = 0;
    j.Key("stages").BeginArray();
    for (const StageResult& r : run.done) {
        // Describe closed this object; Continue reopens it to add the files, which is why one more
        // EndObject follows the array.
        j.Continue(r.report).Key("files").BeginArray();
        for (const std::string& path : status == 0 ? r.files : std::vector<std::string>{}) {
            // Measured at the final path, so the report has to come after the commit. A size that
            // can't be had is written as null.
            const auto size = platform::FileSize(path);
            j.BeginObject().Key("path").String(path).Key("bytes");
            if (size) j.Int(static_cast<std::int64_t>(*size));
            else j.Null();
            j.EndObject();
        }
        j.EndArray().EndObject();
        files += status == 0 ? r.files.size() : 0;
    }
    j.EndArray();
    // `stages` counts those the set file names, even when fewer were finished. `patterns` is the
    // last finished stage's count alone, since it already includes the patterns kept from the
    // stages before; adding the stages up would count them twice.
    j.Key("set")
        .BeginObject()
        .Key("path")
        .String(run.set.path)
        .Key("stages")
        .Int(static_cast<std::int64_t>(run.set.stages.size()));
    j.Key("patterns")
        .Int(run.done.empty() ? 0 : run.done.back().patterns)
        .Key("files")
        .Int(static_cast<std::int64_t>(files));
    j.EndObject().EndObject();
    return j.Text() + "\n";
}

ExitStatus WriteSetDepfile(SetRun& run)
{
    std::vector<std::string> outputs;
    // The set file is an input too, so editing it makes the outputs stale.
    std::vector<std::string> inputs{run.set.path, run.set.preset.value_or(""), run.set.palette.value_or("")};
    for (const StageResult& r : run.done) {
        outputs.insert(outputs.end(), r.files.begin(), r.files.end());
        inputs.insert(inputs.end(), r.inputs.begin(), r.inputs.end());
    }
    run.message = WriteDepfile(*run.args.depfile, outputs, inputs);
    if (run.message.empty()) return ExitStatus::Ok;
    return Fail(run.message);
}

bool SameFile(const std::string& a, const std::string& b)
{
    if (a == b) return true;
    // Catches one file under two spellings, such as "a.bmp" and "./a.bmp". Without the test of
    // idA, two paths that can't be identified would both be nullopt and compare equal.
    const auto idA = platform::IdentifyFile(a);
    return idA && idA == platform::IdentifyFile(b);
}

// Two stages may not write one file ("X" writes X_a.bmp, its mask, and so would "X_a"):
// the later would replace the earlier's in the same commit.
bool CheckOutputs(SetRun& run, const std::string& outDir)
{
    const StageSet& set = run.set;
    // Takes each pair of stages once: three stages give 1-0, 2-0 and 2-1. The later stage of a
    // pair is the one reported. All composed names count, including those of outputs that --skip
    // style settings leave out.
    for (std::size_t later = 1; later < set.stages.size(); ++later)
        for (std::size_t earlier = 0; earlier < later; ++earlier)
            for (const std::string& a : paths::ComposeOutputPaths(outDir, set.stages[later].name))
                for (const std::string& b : paths::ComposeOutputPaths(outDir, set.stages[earlier].name)) {
                    if (a != b) continue;
                    const SetStage& stage = set.stages[later];
                    run.failed = &stage;
                    run.message = msg::Format(msg::kSetSameOutput, set.path.c_str(), stage.line, stage.name.c_str(),
                                              a.c_str(), set.stages[earlier].name.c_str());
                    Fail(run.message);
                    return false;
                }
    return true;
}

// No stage may read what a stage of the set writes: the commit would replace it, and a
// later stage would read the older file, not the one the set makes.
bool CheckInputs(SetRun& run)
{
    const StageSet& set = run.set;
    const std::string outDir = run.args.outDir.value_or(set.outDir);
    if (!CheckOutputs(run, outDir)) return false;
    for (const SetStage& reader : set.stages) {
        std::vector<std::string> inputs{reader.source, reader.footing.value_or("")};
        // The set's preset is read by the first stage alone, so a clash is put down to that stage;
        // the palette is read by all of them.
        if (&reader == &set.stages.front()) inputs.push_back(set.preset.value_or(""));
        inputs.push_back(set.palette.value_or(""));
        // The reader is among the writers as well, so a stage whose source is its own output is
        // refused too.
        for (const SetStage& writer : set.stages)
            for (const std::string& output : paths::ComposeOutputPaths(outDir, writer.name))
                for (const std::string& input : inputs) {
                    // An empty input is an option that was not given.
                    if (input.empty() || !SameFile(input, output)) continue;
                    run.failed = &reader;
                    run.message = msg::Format(msg::kSetInputIsOutput, set.path.c_str(), reader.line,
                                              reader.name.c_str(), input.c_str(), writer.name.c_str());
                    Fail(run.message);
                    return false;
                }
    }
    return true;
}

// The order matters: the path checks come before the first stage so that a refused set converts
// nothing, the commit only after the last stage, and the depfile and summary only once the final
// files are there.
ExitStatus Build(SetRun& run)
{
    if (!CheckInputs(run)) return ExitStatus::Failed;
    for (const SetStage& stage : run.set.stages) {
        bool told = true; // the stage's own host has printed its message
        if (RunStage(run, stage, told)) continue;
        // One failed stage gives up the whole set, including the stages that had already finished.
        run.group.RollBack();
        run.failed = &stage;
        if (!told) platform::WriteText(stderr, run.message + "\n");
        platform::WriteText(
            stderr, msg::Format(msg::kSetStageFailed, run.set.path.c_str(), stage.line, stage.name.c_str()) + "\n");
        return ExitStatus::Failed;
    }
    const CRes res = run.group.Commit();
    if (!res.m_bOK) {
        run.message = std::string(msg::kSetCommitFailed) + "\n" + res.m_strMsg;
        return Fail(run.message);
    }
    if (run.args.depfile && WriteSetDepfile(run) != ExitStatus::Ok) return ExitStatus::Failed;
    if (!run.args.quiet && !run.args.json) PrintSummary(run);
    return ExitStatus::Ok;
}

} // namespace

// CLI11 writes the parsed values through these references, so `args` must live until parsing ends.
// Options that may be absent go into `words` first, and CheckBuild turns them into optionals.
void BuildOptions(CLI::App& app, CliArgs& args)
{
    CliArgs::Words& w = args.words;
    app.add_option("SET", args.setFile, msg::kHelpSetFile)->type_name("");
    app.add_option("--out-dir", w.outDir, msg::kHelpBuildOutDir)->type_name("DIR");
    app.add_flag("--force", args.force, msg::kHelpForce);
    app.add_flag("--strict", args.strict, msg::kHelpStrict);
    app.add_flag("--quiet", args.quiet, msg::kHelpBuildQuiet);
    app.add_flag("--json", args.json, msg::kHelpJson);
    app.add_option("--depfile", w.depfile, msg::kHelpDepfile)->type_name("FILE");
}

std::string CheckBuild(const CLI::App& app, CliArgs& args)
{
    if (!Given(app, "SET")) return msg::Format(msg::kCliMissingOption, "SET");
    // An option that did not appear stays nullopt, which lets the set file's own out_dir value
    // apply.
    args.outDir = Taken(app, "--out-dir", args.words.outDir);
    args.depfile = Taken(app, "--depfile", args.words.depfile);
    return "";
}

ExitStatus RunBuild(const CliArgs& args)
{
    std::string error;
    const std::optional<StageSet> set = ReadStageSet(args.setFile, error);
    if (!set) {
        // Without a set there is no SetRun for Report to work on, so this short object is written
        // by hand. It keeps the `stages` key, as an empty array, but has no `set` object.
        if (!args.json) return Fail(error);
        platform::WriteText(stderr, error + "\n");
        JsonWriter j;
        j.BeginObject().Key("command").String("build").Key("ok").Bool(false).Key("exitStatus").Int(1);
        j.Key("message").String(error).Key("stages").BeginArray().EndArray().EndObject();
        platform::WriteText(stdout, j.Text() + "\n");
        return ExitStatus::Failed;
    }
    // `run` refers to `*set`, so the optional must stay alive until the report is written.
    SetRun run{*set, args, {}, {}, {}, nullptr};
    const ExitStatus status = Build(run);
    if (args.json) platform::WriteText(stdout, Report(run, static_cast<int>(status)));
    return status;
}
