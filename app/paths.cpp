#include "app/paths.h"

#include <cstddef>

#include "platform/fs.h"

namespace paths {
namespace {

// Paths are UTF-8 in memory on every system, so a separator byte is always a separator:
// no multi-byte character holds one.
std::string Clean(std::string_view path, char sep)
{
    std::string out;
    out.reserve(path.size());
    std::size_t i = 0;
    while (i < path.size()) {
        if (path[i] == sep && i + 1 < path.size() && path[i + 1] == sep) {
            out += sep;
            i += 2;
            continue;
        }
        out += path[i++];
    }
    return out;
}

[[maybe_unused]] bool IsNativeSep(char c) { return c == platform::kSeparator; }
[[maybe_unused]] bool IsWindowsSep(char c) { return c == '\\' || c == '/' || c == ':'; }
[[maybe_unused]] bool IsWindowsSlash(char c) { return c == '\\' || c == '/'; }

// One or two leading separators are skipped (a root or a UNC prefix is never cut);
// a drive colon keeps the separator that follows it.
std::string DirectoryPart(std::string_view path, bool (*isSep)(char), bool driveColon)
{
    std::size_t i = 0;
    std::size_t cut = 0;
    for (int k = 0; k < 2 && i < path.size() && isSep(path[i]); ++k) cut = ++i;
    while (i < path.size()) {
        if (isSep(path[i])) {
            cut = i;
        } else if (driveColon && path[i] == ':') {
            cut = ++i;
            if (i < path.size() && isSep(path[i])) ++cut;
            if (i >= path.size()) break;
        }
        ++i;
    }
    return std::string(path.substr(0, cut));
}

// isSep: the characters that end a component; isSlash: those that may not follow it.
std::string_view FileName(std::string_view path, bool (*isSep)(char), bool (*isSlash)(char))
{
    std::size_t last = 0;
    std::size_t i = 0;
    while (i < path.size()) {
        if (isSep(path[i]) && i + 1 < path.size() && !isSlash(path[i + 1])) last = i + 1;
        ++i;
    }
    return path.substr(last);
}

} // namespace

std::string CleanSeparators(std::string_view path) { return Clean(path, platform::kSeparator); }

std::string ComposeOutputPath(std::string_view dir, std::string_view name, std::string_view suffix)
{
    std::string joined;
    joined.reserve(dir.size() + name.size() + suffix.size() + 1);
    joined.append(dir);
    joined += platform::kSeparator;
    joined.append(name);
    joined.append(suffix);
    return CleanSeparators(joined);
}

OutputPathSet ComposeOutputPaths(std::string_view dir, std::string_view name)
{
    OutputPathSet set;
    for (std::size_t i = 0; i < set.size(); ++i) set[i] = ComposeOutputPath(dir, name, run::kFiles[i].suffix);
    return set;
}

std::string CutFileName(std::string_view path)
{
#ifdef _WIN32
    // Every Win32 call takes '/' as a separator too, so the cut does as well.
    return DirectoryPart(path, IsWindowsSlash, true);
#else
    return DirectoryPart(path, IsNativeSep, false);
#endif
}

std::string_view FindFileName(std::string_view path)
{
#ifdef _WIN32
    return FileName(path, IsWindowsSep, IsWindowsSlash);
#else
    return FileName(path, IsNativeSep, IsNativeSep);
#endif
}

std::string LowerSuffix(std::string_view path)
{
    const std::string_view name = FindFileName(path);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return {};
    std::string suffix(name.substr(dot + 1));
    for (char& ch : suffix)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return suffix;
}

bool IsPicturePath(std::string_view path)
{
    const std::string suffix = LowerSuffix(path);
    return suffix == "bmp" || suffix == "dib" || suffix == "png";
}

bool MentionsPictureSuffix(std::string_view path)
{
    std::string upper(path);
    for (char& ch : upper)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return upper.find(".BMP") != std::string::npos || upper.find(".PNG") != std::string::npos;
}

char FirstDigit(std::string_view text)
{
    for (char c : text)
        if (c >= '0' && c <= '9') return c;
    return '0';
}

} // namespace paths
