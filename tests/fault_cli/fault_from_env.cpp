// Linked only into vardune-cli-faults, the test build of the command line: the file
// layer's fault seam, set from VARDUNE_TEST_FAULT=<step>:<file name>, so tests see the
// exit status a script would get. The first such call on that file fails with ENOSPC,
// or, for oom-<step>, throws std::bad_alloc as a machine out of memory would.
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "platform/fs.h"

namespace {

bool StepNamed(const std::string& name, platform::FileStep& step)
{
    using platform::FileStep;
    const struct {
        const char* name;
        FileStep step;
    } steps[] = {{"open", FileStep::Open},   {"write", FileStep::Write}, {"flush", FileStep::Flush},
                 {"fsync", FileStep::Fsync}, {"close", FileStep::Close}, {"rename", FileStep::Rename},
                 {"link", FileStep::Link}};
    for (const auto& s : steps) {
        if (name == s.name) {
            step = s.step;
            return true;
        }
    }
    return false;
}

bool InstallFromEnvironment()
{
    const char* fault = std::getenv("VARDUNE_TEST_FAULT");
    if (!fault) return false;
    const std::string text(fault);
    const std::size_t colon = text.find(':');
    platform::FileStep step{};
    std::string name = colon == std::string::npos ? "" : text.substr(0, colon);
    const bool outOfMemory = name.starts_with("oom-");
    if (outOfMemory) name.erase(0, 4);
    if (colon == std::string::npos || !StepNamed(name, step)) std::abort();
    const std::string file = text.substr(colon + 1);
    platform::SetFaultHook(
        [step, file, outOfMemory, fired = false](platform::FileStep s, const std::string& path) mutable {
            if (fired || s != step || std::filesystem::path(path).filename() != file) return 0;
            fired = true;
            if (outOfMemory) throw std::bad_alloc();
            return ENOSPC;
        });
    return true;
}

const bool g_installed = InstallFromEnvironment();

} // namespace
