/*
 * Turns a TOML set file into a StageSet, or gives one message for the first fault met.
 * ReadStageSet loads and parses the text, then ReadTop sends each key to a Reader method, and the
 * stage array goes through ReadStages to ReadStage. They all share one Reader: a failing check
 * leaves its message there and returns false, which is passed straight up, so a half-filled set is
 * never returned. Paths that are not empty are joined to the set file's folder as they are read.
 */
#include "cli/stage_set.h"

#include <map>
#include <string_view>

// toml++ looks at these switches while its header is compiled, so they must stay above the
// include.
#define TOML_ENABLE_FORMATTERS 0
#define TOML_ENABLE_WINDOWS_COMPAT 0
#include <toml++/toml.h>

#include "cli/args.h"
#include "platform/fs.h"
#include "text/messages.h"

namespace {

// A set file is a few lines; a larger one is no set file.
constexpr std::uint64_t kMaxSetBytes = 1 << 20;

// On Windows a drive letter or a leading backslash counts too, so "C:a.bmp" stays as written. The
// length tests come first, so an empty path is not indexed and gives false.
bool IsRooted(const std::string& path)
{
#ifdef _WIN32
    if (path.size() >= 2 && path[1] == ':') return true;
    if (!path.empty() && path[0] == '\\') return true;
#endif
    return !path.empty() && path[0] == '/';
}

int LineOf(const toml::node& node) { return static_cast<int>(node.source().begin.line); }

// Reads one table's keys into their places; the first fault ends it with its message.
class Reader {
public:
    explicit Reader(const std::string& path) : m_path(path) {}
    std::string error;

    bool String(const toml::key& key, const toml::node& value, std::string& out, bool mayBeEmpty = false)
    {
        // value_exact converts nothing: a bare 5 is refused here, not turned into text.
        const std::optional<std::string> text = value.value_exact<std::string>();
        if (!text) return Fail(msg::Format(msg::kSetWantString, m_path.c_str(), LineOf(value), key.str().data()));
        if (text->empty() && !mayBeEmpty)
            return Fail(msg::Format(msg::kSetEmptyValue, m_path.c_str(), LineOf(value), key.str().data()));
        out = *text;
        return true;
    }
    bool Path(const toml::key& key, const toml::node& value, std::optional<std::string>& out, bool mayBeEmpty = false)
    {
        std::string text;
        if (!String(key, value, text, mayBeEmpty)) return false;
        // An empty text is kept empty, since joining it would turn a footing of "" (no footing
        // codes) into the folder's path.
        out = text.empty() ? text : InSetFolder(m_path, text);
        return true;
    }
    bool Bool(const toml::key& key, const toml::node& value, bool& out)
    {
        const std::optional<bool> flag = value.value_exact<bool>();
        if (!flag) return Fail(msg::Format(msg::kSetWantBool, m_path.c_str(), LineOf(value), key.str().data()));
        out = *flag;
        return true;
    }
    bool Offset(const toml::key& key, const toml::node& value, std::string& out)
    {
        std::string text;
        if (!String(key, value, text)) return false;
        const std::optional<std::string> offset = ParseOffset(text);
        if (!offset) return Fail(msg::Format(msg::kSetBadOffset, m_path.c_str(), LineOf(value), text.c_str()));
        out = *offset;
        return true;
    }
    bool Skip(const toml::key& key, const toml::node& value, std::bitset<run::kFileCount>& out)
    {
        std::string text, why;
        if (!String(key, value, text)) return false;
        // ParseSkip words its own reason, so only file and line go in front, as in "a.toml:7:
        // reason".
        if (ParseSkip(text, out, why)) return true;
        return Fail(m_path + ":" + std::to_string(LineOf(value)) + ": " + why);
    }
    bool Unknown(const toml::key& key)
    {
        return Fail(msg::Format(msg::kSetUnknownKey, m_path.c_str(), static_cast<int>(key.source().begin.line),
                                key.str().data()));
    }
    bool Fail(std::string message)
    {
        error = std::move(message);
        return false;
    }
    const std::string& File() const { return m_path; }

private:
    // A reference, so the string given to the constructor must outlive the Reader; ReadStageSet
    // binds it to set.path.
    const std::string& m_path;
};

bool ReadStage(Reader& r, const toml::table& table, SetStage& stage)
{
    stage.line = LineOf(table);
    std::optional<std::string> source;
    bool ok = true;
    for (auto&& [key, value] : table) {
        const std::string_view k = key.str();
        if (k == "source") ok = r.Path(key, value, source);
        else if (k == "name") ok = r.String(key, value, stage.name);
        else if (k == "footing") ok = r.Path(key, value, stage.footing, true);
        else if (k == "offset") {
            // The optional must hold a value before it can be dereferenced as the target of
            // Offset. If the offset is bad, the stage is dropped with the whole set.
            stage.offset.emplace();
            stage.offsetLine = LineOf(value);
            ok = r.Offset(key, value, *stage.offset);
        } else ok = r.Unknown(key);
        if (!ok) return false;
    }
    stage.source = source.value_or("");
    // Asking whether the key is there is enough, because String has already refused an empty
    // source or name. With both missing, source is reported.
    for (const char* needed : {"source", "name"})
        if (table.find(needed) == table.end())
            return r.Fail(msg::Format(msg::kSetStageNeeds, r.File().c_str(), stage.line, needed));
    return true;
}

bool ReadStages(Reader& r, const toml::node& value, StageSet& set)
{
    const toml::array* list = value.as_array();
    if (!list || !list->is_array_of_tables())
        return r.Fail(msg::Format(msg::kSetWantStages, r.File().c_str(), LineOf(value)));
    std::map<std::string, int> named;
    for (const toml::node& node : *list) {
        SetStage stage;
        if (!ReadStage(r, *node.as_table(), stage)) return false;
        const auto [place, fresh] = named.emplace(stage.name, stage.line);
        if (!fresh)
            return r.Fail(
                msg::Format(msg::kSetTwoNames, r.File().c_str(), stage.line, stage.name.c_str(), place->second));
        set.stages.push_back(std::move(stage));
    }
    return true;
}

bool ReadTop(Reader& r, const toml::table& top, StageSet& set)
{
    std::optional<std::string> outDir;
    // toml++ keeps a table sorted by key, so of two faulty keys the one earlier in that order is
    // reported, whatever their lines.
    for (auto&& [key, value] : top) {
        const std::string_view k = key.str();
        bool ok = true;
        if (k == "out-dir") ok = r.Path(key, value, outDir);
        else if (k == "palette") ok = r.Path(key, value, set.palette);
        else if (k == "preset") ok = r.Path(key, value, set.preset);
        else if (k == "offset") ok = r.Offset(key, value, set.offset);
        else if (k == "match-block") ok = r.Bool(key, value, set.matchBlock);
        else if (k == "strict") ok = r.Bool(key, value, set.strict);
        else if (k == "skip") ok = r.Skip(key, value, set.skip);
        else if (k == "stage") ok = ReadStages(r, value, set);
        else ok = r.Unknown(key);
        if (!ok) return false;
    }
    if (set.stages.empty()) return r.Fail(msg::Format(msg::kSetNoStages, r.File().c_str(), 1));
    // Without out-dir the files go beside the set file.
    set.outDir = outDir.value_or(InSetFolder(r.File(), "."));
    return true;
}

} // namespace

std::string InSetFolder(const std::string& setPath, const std::string& path)
{
    if (IsRooted(path)) return path;
    const std::string folder = platform::FolderOf(setPath);
    if (path == ".") return folder.empty() ? "." : folder;
    // Nothing is put between the two, so the folder has to end in its separator: "sets/" and
    // "a.bmp" give "sets/a.bmp".
    return folder + path;
}

std::optional<StageSet> ReadStageSet(const std::string& path, std::string& error)
{
    std::string text;
    int readError = 0;
    if (!platform::ReadFileBytes(path, text, kMaxSetBytes, &readError)) {
        error = std::string(msg::kSetUnreadable) + "\n" + platform::ErrorDetail(path, readError);
        return std::nullopt;
    }
    StageSet set;
    set.path = path;
    Reader reader(set.path);
    try {
        const toml::table top = toml::parse(std::string_view(text), std::string_view(path));
        if (ReadTop(reader, top, set)) return set;
        error = reader.error;
    } catch (const toml::parse_error& e) {
        error = msg::Format(msg::kSetNotToml, path.c_str(), static_cast<int>(e.source().begin.line),
                            std::string(e.description()).c_str());
    }
    return std::nullopt;
}
