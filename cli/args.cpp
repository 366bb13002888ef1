#include "cli/args.h"

#include <algorithm>
#include <cstdio>

#include <CLI/CLI.hpp>

#include "cli/commands.h"
#include "vardune_version.h"

const char* const kVersion = "vardune-cli " VARDUNE_VERSION;

namespace {

// Must run before a command adds its options: CLI11 copies the option defaults into an option when
// it is added.
void Describe(CLI::App& app)
{
    app.get_formatter()->label("Usage", msg::kHelpUsageLabel);
    app.get_formatter()->label("OPTIONS", msg::kHelpOptionsLabel);
    app.get_formatter()->label("Positionals", msg::kHelpPositionalsLabel);
    app.get_formatter()->column_width(24);
    app.option_defaults()->group(msg::kHelpOptionsLabel);
    app.set_help_flag("-h,--help", msg::kHelpHelp)->group(msg::kHelpOptionsLabel);
}

// An option that takes a value (not a flag, not an argument), by the word that names it.
const CLI::Option* ValueOption(const CLI::App& app, const std::string& word)
{
    if (word.size() < 2 || word[0] != '-') return nullptr;
    const CLI::Option* option = app.get_option_no_throw(word);
    return option && !option->get_positional() && option->get_expected_min() > 0 ? option : nullptr;
}

// An option's value is exactly what follows "=", or the next word unless that is an
// option: CLI11 alone would take "--force" after "--name" or after "--name=". The words
// come back with each value as its own word, which CLI11 then takes as it stands.
std::optional<std::vector<std::string>> SplitValues(const CLI::App& app, const std::vector<std::string>& args,
                                                    std::string& error)
{
    std::vector<std::string> out;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word == "--") { // the rest are arguments, a name starting with '-' too
            out.insert(out.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
            break;
        }
        const std::size_t eq = word.rfind("--", 0) == 0 ? word.find('=') : std::string::npos;
        if (eq != std::string::npos && ValueOption(app, word.substr(0, eq))) {
            const std::string name = word.substr(0, eq);
            // An empty footing CSV means no footing codes; any other option needs a value.
            if (eq + 1 == word.size() && name != "--footing") {
                error = msg::Format(msg::kCliEmptyValue, name.c_str());
                return std::nullopt;
            }
            out.push_back(name);
            out.push_back(word.substr(eq + 1));
            continue;
        }
        out.push_back(word);
        if (!ValueOption(app, word)) continue;
        if (i + 1 == args.size() || args[i + 1].rfind('-', 0) == 0) {
            error = msg::Format(msg::kCliMissingValue, word.c_str(), word.c_str());
            return std::nullopt;
        }
        out.push_back(args[++i]);
    }
    return out;
}

} // namespace

bool Given(const CLI::App& app, const char* name)
{
    // A name the command never declared gives null here and so counts as not given.
    const CLI::Option* option = app.get_option_no_throw(name);
    return option && option->count() != 0;
}

std::optional<std::string> Taken(const CLI::App& app, const char* name, const std::string& word)
{
    // An option given an empty word yields an empty string, which stays distinct from nullopt.
    if (!Given(app, name)) return std::nullopt;
    return word;
}

std::optional<std::string> ParseOffset(const std::string& text)
{
    std::string digits = text;
    // Only one prefix is removed, so "$0xC0" fails below on its "x".
    if (digits.rfind("0x", 0) == 0 || digits.rfind("0X", 0) == 0) digits.erase(0, 2);
    else if (digits.rfind('$', 0) == 0) digits.erase(0, 1);
    if (digits.empty() || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return std::nullopt;
    // Keeps the last digit even when all are zeros: "0000" becomes "0", "00C0" becomes "C0".
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    // Checked before `std::stoul`, so a long word cannot make it throw out of range.
    if (digits.size() > 3) return std::nullopt;
    const unsigned long value = std::stoul(digits, nullptr, 16);
    // Three digits can still be too large: "400" is 1024 and is refused, while "3ff" passes and
    // comes out as "3FF".
    if (value > 0x3FF) return std::nullopt;
    char field[4];
    std::snprintf(field, sizeof field, "%03lX", value);
    return std::string(field);
}

std::string TakeOffset(const CLI::App& app, CliArgs& args)
{
    // Without the option, `args.offset` keeps its default "000".
    if (!Given(app, "--offset")) return "";
    const auto offset = ParseOffset(args.words.offset);
    if (!offset) return msg::Format(msg::kCliBadOffset, args.words.offset.c_str());
    args.offset = *offset;
    return "";
}

RunOptions RunOptionsOf(const CliArgs& args)
{
    return {.skip = args.skip, .strict = args.strict, .palette = args.palette.value_or("")};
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
        out.action = CliArgs::Action::Version;
        return out;
    }
    out.command = FindCommand(args[0]);
    if (!out.command) {
        error = msg::Format(msg::kCliUnknownCommand, args[0].c_str());
        return std::nullopt;
    }
    CLI::App app(out.command->help, "vardune-cli " + args[0]);
    Describe(app);
    // Options are --name on every system: a path starting with '/' is an argument on Windows too.
    app.allow_windows_style_options(false);
    out.command->options(app, out);
    auto split = SplitValues(app, args, error);
    if (!split) return std::nullopt;
    // CLI11 takes the words last first.
    std::vector<std::string> words(split->rbegin(), split->rend());
    try {
        app.parse(words);
    } catch (const CLI::CallForHelp&) {
        out.action = CliArgs::Action::Help;
        out.helpText = app.help();
        return out;
    } catch (const CLI::ParseError& e) {
        error = msg::Format(msg::kCliBadArguments, e.what());
        return std::nullopt;
    }
    error = out.command->check(app, out);
    if (!error.empty()) return std::nullopt;
    out.action = CliArgs::Action::Run;
    return out;
}
