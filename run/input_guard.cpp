/*
 * Collects the identities of the outputs that already exist, then fails on the first input that
 * shares one; inputs that cannot be identified pass, leaving their error to whoever opens them.
 */
#include "run/input_guard.h"

#include <algorithm>

#include "platform/fs.h"
#include "text/messages.h"

CRes CheckInputsAreNotOutputs(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs)
{
    std::vector<platform::FileId> written;
    for (const std::string& output : outputs)
        if (const auto id = platform::IdentifyFile(output)) written.push_back(*id);
    for (const std::string& input : inputs) {
        const auto id = platform::IdentifyFile(input);
        if (id && std::find(written.begin(), written.end(), *id) != written.end())
            return CRes::Failure(msg::kInputIsOutput, input);
    }
    return CRes::Success();
}
