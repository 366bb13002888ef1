// vardune-cli convert and info: the window's convert and load roads.
#include <CLI/CLI.hpp>

#include "app/VarduneDlg.h"
#include "app/output_bytes.h"
#include "app/paths.h"
#include "cli/cli_host.h"
#include "cli/commands.h"
#include "cli/depfile.h"
#include "cli/report.h"
#include "platform/console.h"
#include "platform/fs.h"

namespace {

// The outputs a pipeline may leave out, by the name their suffix gives them: only the two
// preview pictures, which no later step reads.
const struct {
    const char* name;
    run::File file;
} kSkippable[] = {{"code", run::kCode}, {"def", run::kDef}};

} // namespace

// Walks the list from comma to comma: "code,def" is cut at index 4 into "code", then goes on from
// 5 with "def" and ends, as no comma follows. A name given twice sets the same bit again.
bool ParseSkip(const std::string& list, std::bitset<run::kFileCount>& skip, std::string& error)
{
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = list.find(',', from);
        const std::string name = list.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        bool known = false;
        for (const auto& s : kSkippable) {
            if (name != s.name) continue;
            skip.set(s.file);
            known = true;
        }
        // An empty name matches nothing, so "", "code," and "code,,def" are errors. Bits set by
        // earlier names remain in `skip` when this returns false.
        if (!known) {
            error = msg::Format(msg::kCliSkipUnknown, name.c_str());
            return false;
        }
        if (comma == std::string::npos) return true;
        from = comma + 1;
    }
}

namespace {

// convert and info share the reading options; the writing ones are convert's alone.
void AddOptions(CLI::App& app, CliArgs& out, bool convert)
{
    // The source and the flags bind straight to their fields. The other options go to `words`, so
    // that the check functions can tell an absent option from a given one and validate the text
    // before it is used.
    CliArgs::Words& w = out.words;
    app.add_option("SOURCE", out.source, msg::kHelpSource)->type_name("");
    if (convert) {
        app.add_option("--out-dir", w.outDir, msg::kHelpOutDir)->type_name("DIR");
        app.add_option("--name", w.name, msg::kHelpName)->type_name("NAME");
    }
    app.add_option("--preset", w.preset, msg::kHelpPreset)->type_name("FILE");
    if (convert) app.add_option("--footing", w.footing, msg::kHelpFooting)->type_name("FILE");
    app.add_option("--palette", w.palette, msg::kHelpPalette)->type_name("FILE");
    app.add_option("--offset", w.offset, msg::kHelpOffset)->type_name("HEX");
    app.add_flag("--match-block", out.matchBlock, msg::kHelpMatchBlock);
    if (convert) {
        app.add_flag("--auto", out.autoSet, msg::kHelpAuto);
        app.add_flag("--force", out.force, msg::kHelpForce);
        app.add_flag("--quiet", out.quiet, msg::kHelpQuiet);
        app.add_option("--skip", w.skip, msg::kHelpSkip)->type_name("code,def");
        app.add_option("--depfile", w.depfile, msg::kHelpDepfile)->type_name("FILE");
    }
    app.add_flag("--strict", out.strict, msg::kHelpStrict);
    app.add_flag("--json", out.json, msg::kHelpJson);
}

// What both commands check; "" or the usage error.
std::string CheckReading(const CLI::App& app, CliArgs& out)
{
    if (!Given(app, "SOURCE")) return msg::kCliNoSource;
    out.preset = Taken(app, "--preset", out.words.preset);
    out.palette = Taken(app, "--palette", out.words.palette);
    return TakeOffset(app, out);
}

// RunConvert calls this a second time after auto-set, so the folder, name and footing are touched
// only when given; otherwise the derived ones would be wiped. Source, preset, offset and block
// matching are overwritten on both calls, a preset not given becoming empty.
void FillFields(const CliArgs& args, DialogFields& f)
{
    f.m_strSrcBmp = args.source;
    f.m_strPresetBmp = args.preset.value_or("");
    f.m_strPatternOffset = args.offset;
    f.m_bMatchPaletteBlock = args.matchBlock ? 1 : 0;
    if (args.outDir) f.m_strOutDir = *args.outDir;
    if (args.name) f.m_strOutName = *args.name;
    if (args.footing) f.m_strFootingCsv = *args.footing;
}

// Every file the run wrote and every file it read, for make and ninja.
ExitStatus WriteRunDepfile(const std::string& path, const CVarduneDlg& dlg, const std::optional<std::string>& palette,
                           CliHost& host)
{
    // Read from the dialog after the run, so that names derived by auto-set are in the rule as
    // well.
    const DialogFields& f = dlg.Fields();
    const paths::OutputPathSet outputs = paths::ComposeOutputPaths(f.m_strOutDir, f.m_strOutName);
    std::vector<std::string> written;
    for (std::size_t i = 0; i < outputs.size(); ++i)
        if (dlg.Writes(static_cast<run::File>(i))) written.push_back(outputs[i]);
    const std::string failure = WriteDepfile(
        path, written, {f.m_strSrcBmp, f.m_strPresetBmp, f.m_strFootingCsv, palette.value_or("")});
    if (failure.empty()) return ExitStatus::Ok;
    // Goes through the host rather than Fail: the host also keeps the text as its last error,
    // which is where --json finds it.
    host.ShowMessage(failure, BoxKind::Error);
    return ExitStatus::Failed;
}

// With --json the texts stay off stdout; the report is written once the road has ended.
ExitStatus Finish(ExitStatus status, const std::string& report)
{
    platform::WriteText(stdout, report);
    return status;
}

} // namespace

void ConvertOptions(CLI::App& app, CliArgs& args) { AddOptions(app, args, true); }
void InfoOptions(CLI::App& app, CliArgs& args)
{
    AddOptions(app, args, false);
    app.add_flag("--cells", args.cells, msg::kHelpCells);
}

std::string CheckInfo(const CLI::App& app, CliArgs& args)
{
    // Only the JSON report can list cells, so --cells alone is a usage error.
    if (args.cells && !args.json) return msg::kCliCellsNeedJson;
    return CheckReading(app, args);
}

std::string CheckConvert(const CLI::App& app, CliArgs& args)
{
    if (std::string error = CheckReading(app, args); !error.empty()) return error;
    std::string error;
    // Tests Given first because without --skip the word is empty, and ParseSkip refuses an empty
    // list.
    if (Given(app, "--skip") && !ParseSkip(args.words.skip, args.skip, error)) return error;
    args.outDir = Taken(app, "--out-dir", args.words.outDir);
    args.name = Taken(app, "--name", args.words.name);
    args.footing = Taken(app, "--footing", args.words.footing);
    args.depfile = Taken(app, "--depfile", args.words.depfile);
    // Without --auto the run has nowhere to write: a usage error, not a failed run.
    if (!args.autoSet)
        for (const char* name : {"--out-dir", "--name"})
            if (!Given(app, name)) return msg::Format(msg::kCliMissingOption, name);
    return "";
}

ExitStatus RunConvert(const CliArgs& args)
{
    // The host is quiet with --json too, or its success text would land on stdout beside the JSON
    // object. Errors still go to stderr.
    CliHost host(args.force, args.quiet || args.json);
    CVarduneDlg dlg(host);
    dlg.OnInitDialog();
    FillFields(args, host.controls);
    dlg.SetOptions(RunOptionsOf(args));
    // The host prints the palette's name in its status lines, so it needs the palette the dialog
    // runs with.
    host.palette = dlg.Options().palette;
    if (args.autoSet) {
        dlg.OnAutoSet();
        FillFields(args, host.controls); // what was given wins over what auto-set derived
    }
    bool keepPatterns = false;
    ExitStatus status = ExitStatus::Failed;
    // Failed is the starting value and only a load and a convert that both succeed change it; the
    // convert is not tried after a failed load.
    if (dlg.LoadInputs(keepPatterns) && dlg.OnConvertAndSave() == Outcome::Success) status = ExitStatus::Ok;
    // Auto-set names a footing CSV the user may never have made: say how to go without.
    const std::string& footing = host.controls.m_strFootingCsv;
    // Shown only when the missing file's name can't have come from the user's own --footing; a
    // wrong path given there gets no such hint.
    if (status != ExitStatus::Ok && args.autoSet && !args.footing && !footing.empty() && !platform::Exists(footing))
        platform::WriteText(stderr, std::string(msg::kCliAutoNoFooting) + "\n");
    // Written only for a good run, and before the report, so a depfile failure shows both in the
    // exit status and in the JSON.
    if (status == ExitStatus::Ok && args.depfile) status = WriteRunDepfile(*args.depfile, dlg, args.palette, host);
    return args.json ? Finish(status, ConvertReport(dlg, host, static_cast<int>(status))) : status;
}

// Loads the inputs and reports on them without the convert step, so the overwrite and quiet
// settings are fixed to false.
ExitStatus RunInfo(const CliArgs& args)
{
    CliHost host(false, false);
    host.tellsCells = args.cells; // --cells comes only with --json
    CVarduneDlg dlg(host);
    dlg.OnInitDialog();
    FillFields(args, host.controls);
    dlg.SetOptions(RunOptionsOf(args));
    host.palette = dlg.Options().palette;
    const ExitStatus status = dlg.OnLoad() == Outcome::Success ? ExitStatus::Ok : ExitStatus::Failed;
    // Returns before the status lines, which would otherwise mix with the JSON on stdout. A failed
    // load gets its report here as well.
    if (args.json) return Finish(status, InfoReport(dlg, host, static_cast<int>(status), args.cells));
    // After a failed load there is nothing to sum up: the exit status is all that is left to give.
    if (status == ExitStatus::Ok) {
        host.PrintStatus();
        platform::WriteText(stdout, OutputBytesLine(dlg.Engine(), dlg.Options().skip) + "\n");
    }
    return status;
}
