#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// `reverse` and `verify`: the run's outputs drawn back into the stage picture.
int RunReverse(const std::vector<std::string>& args);
int RunVerify(const std::vector<std::string>& args);

// The command line of those two: words, options with a value ("--opt V" or "--opt=V") and flags.
struct ToolArgs {
    std::vector<std::string> words;
    std::map<std::string, std::string> values;
    std::set<std::string> flags;
    bool help = false;
    bool Has(const std::string& flag) const { return flags.count(flag) != 0; }
};

// args[0] is the command. nullopt with a reason when an option is not one of `valueOptions`
// or `flagOptions`, or lacks its value.
std::optional<ToolArgs> ParseToolArgs(const std::vector<std::string>& args,
                                      const std::vector<std::string>& valueOptions,
                                      const std::vector<std::string>& flagOptions, std::string& error);

inline constexpr int kToolOk = 0;
inline constexpr int kToolFailed = 1;
inline constexpr int kToolUsage = 2;

// Prints the reason and the usage on stderr; the usage error's exit status.
int ToolUsageError(const std::string& error);
