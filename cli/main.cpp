// vardune-cli: the window's roads and the run's outputs drawn back, for scripts and build pipelines.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "cli/args.h"
#include "cli/commands.h"
#include "platform/console.h"
#include "platform/std_streams.h"
#include "text/language.h"
#include "text/messages.h"

namespace {

// The dialog's roads answer a machine out of memory themselves; what the other commands
// (reverse, verify's drawing back) could not hold is said here, once, without an abort.
ExitStatus RunCommand(const CliArgs& args)
{
    try {
        return args.command->run(args);
    } catch (const std::bad_alloc&) {
        platform::WriteText(stderr, std::string(msg::kOutOfMemory) + "\n");
        return ExitStatus::Failed;
    }
}

ExitStatus Run(int argc, char** argv)
{
    platform::UseBinaryStdStreams();
    std::string error;
    const auto args = ParseArgs(platform::CommandLineArgs(argc, argv), error);
    if (!args) {
        platform::WriteText(stderr, "vardune-cli: " + error + "\n" + kUsage);
        return ExitStatus::Usage;
    }
    switch (args->action) {
    case CliArgs::Action::Help:
        platform::WriteText(stdout, args->helpText.empty() ? std::string(kUsage) : args->helpText);
        return ExitStatus::Ok;
    case CliArgs::Action::Version: platform::WriteText(stdout, std::string(kVersion) + "\n"); return ExitStatus::Ok;
    case CliArgs::Action::Run: return RunCommand(*args);
    }
    return ExitStatus::Usage;
}

// Output a script reads but never got (a full device, a closed pipe) is a failure.
ExitStatus CheckStdout(ExitStatus status)
{
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
    platform::WriteText(stderr, msg::Format(msg::kCliStdoutFailed, std::strerror(errno)) + "\n");
    return ExitStatus::Failed;
}

} // namespace

int main(int argc, char** argv)
{
    platform::EnsureStandardStreams();
    msg::UseUserLanguage();
    return static_cast<int>(CheckStdout(Run(argc, argv)));
}
