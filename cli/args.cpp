#include "cli/args.h"

#include <algorithm>
#include <cstdio>

#include <CLI/CLI.hpp>

#include "vardune_version.h"

const char* const kVersion = "vardune-cli " VARDUNE_VERSION;

namespace {

// Every option has a value's place in CliArgs; what was not given stays unset.
struct Given {
    std::string outDir, name, preset, footing, offset, skip, palette;
};

void Describe(CLI::App& app)
{
    app.get_formatter()->label("Usage", msg::kHelpUsageLabel);
    app.get_formatter()->label("OPTIONS", msg::kHelpOptionsLabel);
    app.get_formatter()->label("Positionals", msg::kHelpPositionalsLabel);
    app.get_formatter()->column_width(24);
    app.option_defaults()->group(msg::kHelpOptionsLabel);
    app.set_help_flag("-h,--help", msg::kHelpHelp)->group(msg::kHelpOptionsLabel);
}

// The outputs a pipeline may leave out, by the name their suffix gives them: only the two
// preview pictures, which no later step reads.
const struct {
    const char* name;
    run::File file;
} kSkippable[] = {{"code", run::kCode}, {"def", run::kDef}};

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
        if (!known) {
            error = msg::Format(msg::kCliSkipUnknown, name.c_str());
            return false;
        }
        if (comma == std::string::npos) return true;
        from = comma + 1;
    }
}

// convert and info share the reading options; the writing ones are convert's alone.
void AddOptions(CLI::App& app, CliArgs& out, Given& given)
{
    const bool convert = out.command == CliArgs::Command::Convert;
    app.add_option("SOURCE", out.source, msg::kHelpSource)->type_name("");
    if (convert) {
        app.add_option("--out-dir", given.outDir, msg::kHelpOutDir)->type_name("DIR");
        app.add_option("--name", given.name, msg::kHelpName)->type_name("NAME");
    }
    app.add_option("--preset", given.preset, msg::kHelpPreset)->type_name("FILE");
    if (convert) app.add_option("--footing", given.footing, msg::kHelpFooting)->type_name("FILE");
    app.add_option("--offset", given.offset, msg::kHelpOffset)->type_name("HEX");
    app.add_option("--palette", given.palette, msg::kHelpPalette)->type_name("FILE");
    app.add_flag("--match-block", out.matchBlock, msg::kHelpMatchBlock);
    if (convert) {
        app.add_flag("--auto", out.autoSet, msg::kHelpAuto);
        app.add_flag("--force", out.force, msg::kHelpForce);
        app.add_flag("--quiet", out.quiet, msg::kHelpQuiet);
        app.add_option("--skip", given.skip, msg::kHelpSkip)->type_name("code,def");
    }
    app.add_flag("--strict", out.strict, msg::kHelpStrict);
    app.add_flag("--json", out.json, msg::kHelpJson);
}

bool Has(const CLI::App& app, const char* name)
{
    const CLI::Option* option = app.get_option_no_throw(name);
    return option && option->count() != 0;
}

std::optional<std::string> Taken(const CLI::App& app, const char* name, const std::string& value)
{
    if (!Has(app, name)) return std::nullopt;
    return value;
}

} // namespace

std::optional<std::string> ParseOffset(const std::string& text)
{
    std::string digits = text;
    if (digits.rfind("0x", 0) == 0 || digits.rfind("0X", 0) == 0) digits.erase(0, 2);
    else if (digits.rfind('$', 0) == 0) digits.erase(0, 1);
    if (digits.empty() || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return std::nullopt;
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    if (digits.size() > 3) return std::nullopt;
    const unsigned long value = std::stoul(digits, nullptr, 16);
    if (value > 0x3FF) return std::nullopt;
    char field[4];
    std::snprintf(field, sizeof field, "%03lX", value);
    return std::string(field);
}

std::optional<CliArgs> ParseArgs(const std::vector<std::string>& args, std::string& error)
{
    CliArgs out;
    if (args.empty()) {
        error = msg::kCliNoCommand;
        return std::nullopt;
    }
    if (args[0] == "--help" || args[0] == "-h") return out;
    if (args[0] == "--version") {
        if (args.size() != 1) {
            error = msg::kCliVersionAlone;
            return std::nullopt;
        }
        out.command = CliArgs::Command::Version;
        return out;
    }
    if (args[0] == "convert") out.command = CliArgs::Command::Convert;
    else if (args[0] == "info") out.command = CliArgs::Command::Info;
    else {
        error = msg::Format(msg::kCliUnknownCommand, args[0].c_str());
        return std::nullopt;
    }
    CLI::App app(out.command == CliArgs::Command::Convert ? msg::kHelpConvert : msg::kHelpInfo,
                 "vardune-cli " + args[0]);
    Describe(app);
    Given given;
    AddOptions(app, out, given);
    // CLI11 takes the words last first.
    std::vector<std::string> words(args.rbegin(), args.rend() - 1);
    try {
        app.parse(words);
    } catch (const CLI::CallForHelp&) {
        out.command = CliArgs::Command::Help;
        out.helpText = app.help();
        return out;
    } catch (const CLI::ParseError& e) {
        error = msg::Format(msg::kCliBadArguments, e.what());
        return std::nullopt;
    }
    if (!Has(app, "SOURCE")) {
        error = msg::kCliNoSource;
        return std::nullopt;
    }
    if (Has(app, "--offset")) {
        const auto offset = ParseOffset(given.offset);
        if (!offset) {
            error = msg::Format(msg::kCliBadOffset, given.offset.c_str());
            return std::nullopt;
        }
        out.offset = *offset;
    }
    if (Has(app, "--skip") && !ParseSkip(given.skip, out.skip, error)) return std::nullopt;
    out.outDir = Taken(app, "--out-dir", given.outDir);
    out.name = Taken(app, "--name", given.name);
    out.preset = Taken(app, "--preset", given.preset);
    out.footing = Taken(app, "--footing", given.footing);
    out.palette = Taken(app, "--palette", given.palette);
    // Without --auto the run has nowhere to write: a usage error, not a failed run.
    if (out.command == CliArgs::Command::Convert && !out.autoSet)
        for (const char* name : {"--out-dir", "--name"})
            if (!Has(app, name)) {
                error = msg::Format(msg::kCliMissingOption, name);
                return std::nullopt;
            }
    return out;
}
