// Linked only into vardune-cli-faults, the test build of the command line: the file
// layer's fault seam, set from VARDUNE_TEST_FAULT=<step>:<file name>[,<step>:<file name>...],
// so tests see the exit status a script would get. The first such call on that file fails
// with ENOSPC; a file name of * makes every such call fail. A step written kill-<step> ends
// the process there at once, as SIGKILL would: nothing is cleaned up; one written
// oom-<step> throws std::bad_alloc there, as a machine out of memory would.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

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
                 {"link", FileStep::Link},   {"mode", FileStep::Mode},   {"moved", FileStep::Moved}};
    for (const auto& s : steps) {
        if (name == s.name) {
            step = s.step;
            return true;
        }
    }
    return false;
}

struct Fault {
    platform::FileStep step{};
    std::string file;
    bool kill = false;
    bool outOfMemory = false;
    bool fired = false;
};

std::vector<Fault> Parse(const std::string& text)
{
    std::vector<Fault> faults;
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t comma = std::min(text.find(',', from), text.size());
        const std::string one = text.substr(from, comma - from);
        const std::size_t colon = one.find(':');
        Fault f;
        std::string step = colon == std::string::npos ? std::string() : one.substr(0, colon);
        f.kill = step.rfind("kill-", 0) == 0;
        if (f.kill) step = step.substr(5);
        f.outOfMemory = step.rfind("oom-", 0) == 0;
        if (f.outOfMemory) step = step.substr(4);
        if (colon == std::string::npos || !StepNamed(step, f.step)) std::abort();
        f.file = one.substr(colon + 1);
        faults.push_back(f);
        from = comma + 1;
    }
    return faults;
}

bool InstallFromEnvironment()
{
    const char* fault = std::getenv("VARDUNE_TEST_FAULT");
    if (!fault) return false;
    platform::SetFaultHook([faults = Parse(fault)](platform::FileStep s, const std::string& path) mutable {
        for (Fault& f : faults) {
            const bool any = f.file == "*";
            if (s != f.step || (!any && (f.fired || std::filesystem::path(path).filename() != f.file))) continue;
            if (f.kill) std::_Exit(137);
            f.fired = true;
            if (f.outOfMemory) throw std::bad_alloc();
            return ENOSPC;
        }
        return 0;
    });
    return true;
}

const bool g_installed = InstallFromEnvironment();

} // namespace
