#pragma once
#include <bitset>
#include <optional>
#include <string>
#include <vector>

#include "app/paths.h"

// The command line of vardune-cli, parsed without touching anything.
struct CliArgs {
    enum class Command { Convert, Info, Help, Version };
    Command command = Command::Help;
    std::string source;
    std::optional<std::string> outDir;
    std::optional<std::string> name;
    std::optional<std::string> preset;
    std::optional<std::string> footing;
    std::string offset = "000"; // the window's start value
    bool matchBlock = false;
    bool autoSet = false;
    bool force = false;
    bool quiet = false;
    bool json = false;                         // one JSON object on stdout instead of the texts
    std::bitset<paths::kOutputFileCount> skip; // --skip: outputs the run leaves out
};

// nullopt with a reason in `error` when the arguments are not a valid use.
std::optional<CliArgs> ParseArgs(const std::vector<std::string>& args, std::string& error);

extern const char* const kUsage;
extern const char* const kVersion;
