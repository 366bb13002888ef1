/*
 * Looks up a command's word in a fixed table whose rows carry the functions that declare, check
 * and run it, and gives the commands a common way to fail.
 */
#include "cli/commands.h"

#include "platform/console.h"

namespace {

// Filled by position: name, help, options, check, run.
const Command kCommands[] = {
    {"convert", msg::kHelpConvert, ConvertOptions, CheckConvert, RunConvert},
    {"info", msg::kHelpInfo, InfoOptions, CheckInfo, RunInfo},
    {"build", msg::kHelpBuild, BuildOptions, CheckBuild, RunBuild},
    {"reverse", msg::kHelpReverse, ReverseOptions, CheckReverse, RunReverse},
    {"verify", msg::kHelpVerify, VerifyOptions, CheckVerify, RunVerify},
    {"palette", msg::kHelpPaletteCommand, PaletteOptions, CheckPalette, RunPalette},
};

} // namespace

const Command* FindCommand(std::string_view name)
{
    for (const Command& c : kCommands)
        if (name == c.name) return &c;
    return nullptr;
}

ExitStatus Fail(const std::string& message)
{
    platform::WriteText(stderr, message + "\n");
    return ExitStatus::Failed;
}
