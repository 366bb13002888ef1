/*
 * Builds a one-line make rule in memory, outputs before the colon and inputs after it, then writes
 * it as a whole. WriteDepfile takes its text from DepfileRule, which escapes each name through
 * Append. An empty string back from the write means success.
 */
#include "cli/depfile.h"

#include <algorithm>

#include "platform/fs.h"
#include "text/messages.h"

namespace {

std::string Escaped(const std::string& name)
{
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == ' ' || c == '#') {
            // Backslashes before an escaped character are doubled, as make reads them.
            for (std::size_t k = i; k > 0 && name[k - 1] == '\\'; --k) out += '\\';
            out += '\\';
        }
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

// Each name once, in the order first given.
void Append(std::string& rule, const std::vector<std::string>& names)
{
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!names[i].empty()
            && std::find(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(i), names[i])
                   == names.begin() + static_cast<std::ptrdiff_t>(i))
            rule += " " + Escaped(names[i]);
}

} // namespace

std::string DepfileRule(const std::vector<std::string>& outputs, const std::vector<std::string>& inputs)
{
    std::string rule;
    Append(rule, outputs);
    // Append puts a space before each name, so the first space is cut: outputs x and y give "x
    // y:".
    rule = (rule.empty() ? rule : rule.substr(1)) + ":";
    Append(rule, inputs);
    return rule + "\n";
}

std::string WriteDepfile(const std::string& path, const std::vector<std::string>& outputs,
                         const std::vector<std::string>& inputs)
{
    const std::string rule = DepfileRule(outputs, inputs);
    platform::AtomicFile file;
    if (file.Open(path) && file.Write(rule.data(), rule.size()) && file.Commit()) return "";
    // Detail is read before Discard, so the text tells of the step that failed.
    std::string failure = std::string(msg::kDepfileFailed) + "\n" + file.Detail();
    file.Discard();
    return failure;
}
