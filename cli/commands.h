#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/args.h"

namespace CLI {
class App;
}

// What vardune-cli tells its caller: scripts branch on these numbers.
enum class ExitStatus : int {
    Ok = 0,     // the command did what was asked
    Failed = 1, // it ended with a message: a refused input, a failed step, a No, a differing cell
    Usage = 2,  // the command line is no valid use; nothing was read or written
};

// One command of vardune-cli. Its options are declared to CLI11 with their help texts and
// bound to `CliArgs`; `check` says what CLI11 cannot ("" when the use is valid, else the
// usage error); `run` does the work.
struct Command {
    const char* name;
    const char* const& help; // the summary its --help starts with
    void (*options)(CLI::App& app, CliArgs& args);
    std::string (*check)(const CLI::App& app, CliArgs& args);
    ExitStatus (*run)(const CliArgs& args);
};

// The table of every command; nullptr for a word that names none.
const Command* FindCommand(std::string_view name);

// Each command's functions, in its own file (convert.cpp holds convert and info).
void ConvertOptions(CLI::App& app, CliArgs& args);
void InfoOptions(CLI::App& app, CliArgs& args);
std::string CheckConvert(const CLI::App& app, CliArgs& args);
std::string CheckInfo(const CLI::App& app, CliArgs& args);
ExitStatus RunConvert(const CliArgs& args);
ExitStatus RunInfo(const CliArgs& args);

void BuildOptions(CLI::App& app, CliArgs& args);
std::string CheckBuild(const CLI::App& app, CliArgs& args);
ExitStatus RunBuild(const CliArgs& args);

void ReverseOptions(CLI::App& app, CliArgs& args);
std::string CheckReverse(const CLI::App& app, CliArgs& args);
ExitStatus RunReverse(const CliArgs& args);

void VerifyOptions(CLI::App& app, CliArgs& args);
std::string CheckVerify(const CLI::App& app, CliArgs& args);
ExitStatus RunVerify(const CliArgs& args);

void PaletteOptions(CLI::App& app, CliArgs& args);
std::string CheckPalette(const CLI::App& app, CliArgs& args);
ExitStatus RunPalette(const CliArgs& args);

// A command's failure: its message on stderr, exit status 1.
ExitStatus Fail(const std::string& message);
