// vardune-cli: the load and convert roads of the window, for scripts and build pipelines.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/VarduneDlg.h"
#include "app/output_bytes.h"
#include "cli/args.h"
#include "cli/cli_host.h"
#include "cli/report.h"
#include "cli/tools.h"
#include "core/language.h"
#include "platform/console.h"
#include "platform/std_streams.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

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

// With --json the texts stay off stdout; the report is written once the road has ended.
int Finish(int status, const std::string& report)
{
    std::fputs(report.c_str(), stdout);
    std::fflush(stdout);
    return status;
}

int RunConvert(const CliArgs& args)
{
    CliHost host(args.force, args.quiet || args.json);
    CVarduneDlg dlg(host);
    dlg.OnInitDialog();
    FillFields(args, host.controls);
    dlg.m_skippedOutputs = args.skip;
    if (args.autoSet) {
        dlg.OnAutoSet();
        FillFields(args, host.controls); // what was given wins over what auto-set derived
    }
    dlg.m_bStrict = args.strict;
    dlg.m_strPalette = args.palette.value_or("");
    bool keepPatterns = false;
    int status = kExitFailed;
    if (dlg.LoadInputs(keepPatterns)) status = dlg.OnConvertAndSave() == Outcome::Success ? kExitOk : kExitFailed;
    // Auto-set names a footing CSV the user may never have made: say how to go without.
    const std::string& failure = host.LastError();
    if (status != kExitOk && args.autoSet && !args.footing
        && failure.compare(0, std::strlen(msg::kFootingCsvOpenFailed), msg::kFootingCsvOpenFailed) == 0)
        platform::WriteText(stderr, std::string(msg::kCliAutoNoFooting) + "\n");
    return args.json ? Finish(status, ConvertReport(dlg, host, status)) : status;
}

int RunInfo(const CliArgs& args)
{
    CliHost host(false, false);
    CVarduneDlg dlg(host);
    dlg.OnInitDialog();
    FillFields(args, host.controls);
    dlg.m_strPalette = args.palette.value_or("");
    int status = dlg.OnLoad() == Outcome::Success ? kExitOk : kExitFailed;
    if (status == kExitOk && args.strict && !dlg.m_warnings.empty()) {
        host.ShowMessage(msg::kStrictFailed, msg::kErrorCaption);
        status = kExitFailed;
    }
    if (args.json) return Finish(status, InfoReport(dlg, host, status));
    if (status == kExitOk) {
        host.PrintStatus();
        platform::WriteText(stdout, OutputBytesLine(dlg.m_chipMaker) + "\n");
    }
    return status;
}

int Run(int argc, char** argv)
{
    platform::UseBinaryStdStreams();
    const std::vector<std::string> raw = platform::CommandLineArgs(argc, argv);
    if (!raw.empty() && raw[0] == "reverse") return RunReverse(raw);
    if (!raw.empty() && raw[0] == "verify") return RunVerify(raw);
    std::string error;
    const auto args = ParseArgs(raw, error);
    if (!args) {
        platform::WriteText(stderr, "vardune-cli: " + error + "\n" + kUsage);
        return kExitUsage;
    }
    switch (args->command) {
    case CliArgs::Command::Help:
        platform::WriteText(stdout, args->helpText.empty() ? std::string(kUsage) : args->helpText);
        return kExitOk;
    case CliArgs::Command::Version: platform::WriteText(stdout, std::string(kVersion) + "\n"); return kExitOk;
    case CliArgs::Command::Info: return RunInfo(*args);
    case CliArgs::Command::Convert: return RunConvert(*args);
    }
    return kExitUsage;
}

// Output a script reads but never got (a full device, a closed pipe) is a failure.
int CheckStdout(int status)
{
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
    platform::WriteText(stderr, msg::Format(msg::kCliStdoutFailed, std::strerror(errno)) + "\n");
    return kExitFailed;
}

} // namespace

int main(int argc, char** argv)
{
    platform::EnsureStandardStreams();
    msg::UseUserLanguage();
    return CheckStdout(Run(argc, argv));
}
