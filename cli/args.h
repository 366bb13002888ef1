#pragma once
#include <bitset>
#include <optional>
#include <string>
#include <vector>

#include "core/messages.h"
#include "core/run_files.h"

// The command line of vardune-cli, parsed without touching anything.
struct CliArgs {
    enum class Command { Convert, Info, Help, Version };
    Command command = Command::Help;
    std::string source;
    std::optional<std::string> outDir;
    std::optional<std::string> name;
    std::optional<std::string> preset;
    std::optional<std::string> footing;
    std::optional<std::string> palette; // truecolour pictures read through this palette
    std::string offset = "000";         // the window's start value
    bool matchBlock = false;
    bool autoSet = false;
    bool force = false;
    bool strict = false; // warnings end the run as failures
    bool quiet = false;
    bool json = false;                 // one JSON object on stdout instead of the texts
    std::string helpText;              // a command's --help: what to print
    std::bitset<run::kFileCount> skip; // --skip: outputs the run leaves out
};

// nullopt with a reason in `error` when the arguments are not a valid use.
std::optional<CliArgs> ParseArgs(const std::vector<std::string>& args, std::string& error);

// A whole hexadecimal number 0-3FF ("C0", "0xC0", "$C0") as the offset field's three digits.
std::optional<std::string> ParseOffset(const std::string& text);

inline const char* const& kUsage = msg::kCliUsage;
extern const char* const kVersion;
