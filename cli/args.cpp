#include "cli/args.h"

#include <cstring>

#include "vardune_version.h"

const char* const kUsage =
    "usage: vardune-cli convert SOURCE.bmp --out-dir DIR --name NAME [--preset FILE] [--footing FILE]\n"
    "                           [--offset HEX] [--match-block] [--auto] [--force] [--quiet] [--json]\n"
    "                           [--skip code,def]\n"
    "       vardune-cli info SOURCE.bmp [--preset FILE] [--offset HEX] [--match-block] [--json]\n"
    "       vardune-cli reverse CHIP.bmp MAP.mdt (--columns N | --source PICTURE) -o OUT.bmp|OUT.png\n"
    "       vardune-cli verify SOURCE.bmp --out-dir DIR --name NAME [--json]\n"
    "       vardune-cli --help | --version\n"
    "A source or preset may be an indexed PNG wherever a BMP is named.\n";
const char* const kVersion = "vardune-cli " VARDUNE_VERSION;

namespace {

struct ValueOption {
    const char* name;
    bool convertOnly;
    std::optional<std::string> CliArgs::*field;
};
const ValueOption kValueOptions[] = {
    {"--out-dir", true, &CliArgs::outDir},
    {"--name", true, &CliArgs::name},
    {"--preset", false, &CliArgs::preset},
    {"--footing", true, &CliArgs::footing},
};

struct FlagOption {
    const char* name;
    bool convertOnly;
    bool CliArgs::*field;
};
const FlagOption kFlagOptions[] = {
    {"--match-block", false, &CliArgs::matchBlock},
    {"--auto", true, &CliArgs::autoSet},
    {"--force", true, &CliArgs::force},
    {"--quiet", true, &CliArgs::quiet},
    {"--json", false, &CliArgs::json},
};

// Splits "--opt=value"; the value of "--opt VALUE" is the next argument, taken as it is.
bool TakeValue(const std::vector<std::string>& args, std::size_t& i, const std::string& opt, std::string& value,
               std::string& error)
{
    const std::string& a = args[i];
    if (a.size() > opt.size() && a.compare(0, opt.size(), opt) == 0 && a[opt.size()] == '=') {
        value = a.substr(opt.size() + 1);
        return true;
    }
    if (i + 1 >= args.size()) {
        error = opt + " needs a value";
        return false;
    }
    value = args[++i];
    return true;
}

// The outputs a pipeline may leave out, by the name their suffix gives them: only the two
// preview pictures, which no later step reads.
const struct {
    const char* name;
    paths::OutputFile file;
} kSkippable[] = {{"code", paths::kCodeBmp}, {"def", paths::kDefBmp}};

bool ParseSkip(const std::string& list, std::bitset<paths::kOutputFileCount>& skip, std::string& error)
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
            error = "--skip takes code and def (the preview pictures), not '" + name + "'";
            return false;
        }
        if (comma == std::string::npos) return true;
        from = comma + 1;
    }
}

bool Matches(const std::string& arg, const char* opt)
{
    const std::size_t n = std::strlen(opt);
    return arg.compare(0, n, opt) == 0 && (arg.size() == n || arg[n] == '=');
}

bool ParseOption(const std::vector<std::string>& args, std::size_t& i, CliArgs& out, std::string& error)
{
    const std::string& a = args[i];
    const bool convert = out.command == CliArgs::Command::Convert;
    for (const ValueOption& o : kValueOptions) {
        if (!Matches(a, o.name)) continue;
        if (o.convertOnly && !convert) break;
        std::string value;
        if (!TakeValue(args, i, o.name, value, error)) return false;
        out.*o.field = value;
        return true;
    }
    if (Matches(a, "--offset")) return TakeValue(args, i, "--offset", out.offset, error);
    if (Matches(a, "--skip") && convert) {
        std::string list;
        return TakeValue(args, i, "--skip", list, error) && ParseSkip(list, out.skip, error);
    }
    for (const FlagOption& o : kFlagOptions) {
        if (a != o.name || (o.convertOnly && !convert)) continue;
        out.*o.field = true;
        return true;
    }
    error = "unknown option for this command: " + a;
    return false;
}

} // namespace

std::optional<CliArgs> ParseArgs(const std::vector<std::string>& args, std::string& error)
{
    CliArgs out;
    if (args.empty()) {
        error = "no command given";
        return std::nullopt;
    }
    if (args[0] == "--help" || args[0] == "-h") return out;
    if (args[0] == "--version") {
        if (args.size() != 1) {
            error = "--version takes nothing more";
            return std::nullopt;
        }
        out.command = CliArgs::Command::Version;
        return out;
    }
    if (args[0] == "convert") out.command = CliArgs::Command::Convert;
    else if (args[0] == "info") out.command = CliArgs::Command::Info;
    else {
        error = "unknown command: " + args[0];
        return std::nullopt;
    }
    bool haveSource = false;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!optionsEnded && a == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (a == "--help" || a == "-h")) {
            out.command = CliArgs::Command::Help;
            return out;
        } else if (!optionsEnded && a.size() > 1 && a[0] == '-') {
            if (!ParseOption(args, i, out, error)) return std::nullopt;
        } else if (!haveSource) {
            out.source = a;
            haveSource = true;
        } else {
            error = "more than one source given: " + a;
            return std::nullopt;
        }
    }
    if (!haveSource) {
        error = "no source BMP given";
        return std::nullopt;
    }
    return out;
}
