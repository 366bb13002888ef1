/*
 * Sorts a command's arguments into words, flags and options with values, in one pass from left to
 * right. The caller's two lists decide which option names are known, and the first unknown option
 * or missing value ends the pass.
 */
#include <algorithm>
#include <cstdio>

#include "cli/args.h"
#include "cli/tools.h"

std::optional<ToolArgs> ParseToolArgs(const std::vector<std::string>& args,
                                      const std::vector<std::string>& valueOptions,
                                      const std::vector<std::string>& flagOptions, std::string& error)
{
    ToolArgs out;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A lone dash and an empty argument are words; after -- everything is, so a word may start
        // with a dash.
        if (optionsEnded || a.size() < 2 || a[0] != '-') {
            out.words.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
        } else if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (std::find(flagOptions.begin(), flagOptions.end(), a) != flagOptions.end()) {
            out.flags.insert(a);
        } else {
            // Cut at the first equals sign: --opt=a=b gives the name --opt and the value a=b.
            const std::string name = a.substr(0, a.find('='));
            if (std::find(valueOptions.begin(), valueOptions.end(), name) == valueOptions.end()) {
                error = "unknown option for this command: " + a;
                return std::nullopt;
            }
            if (name.size() < a.size()) {
                out.values[name] = a.substr(name.size() + 1);
            } else if (i + 1 < args.size()) {
                // Takes the next argument even if it starts with a dash, and steps past it.
                out.values[name] = args[++i];
            } else {
                error = name + " needs a value";
                return std::nullopt;
            }
        }
    }
    return out;
}

int ToolUsageError(const std::string& error)
{
    std::fprintf(stderr, "vardune-cli: %s\n%s", error.c_str(), kUsage);
    return kToolUsage;
}
