// What a run does with the temporary files that killed runs left of its own final names.
//
// A commit first gives every older file a second name, ".NAME.vardune-RRRRCC-old", whose
// first part is the temporary name of the new file that replaces it; then it moves the new
// files into place one by one. So after a kill, for each kept older file:
// - its new file still under the temporary name, or the final name still the older file
//   itself: that name was not yet replaced;
// - the temporary name gone and another file at the final name: replaced by the new one.
// The killed run's set is every final name of this run's table with such a file. Its new
// set is whole when every kept older file was replaced and no new file of the set is left
// under its temporary name; then the new set stays. When some were replaced and others
// not, the set is mixed: every older file goes back to its name. Where no name was
// replaced, the final names hold the older set already.
#include <algorithm>
#include <map>

#include "platform/fs.h"
#include "platform/fs_internal.h"

namespace platform {
namespace {

struct Found {
    std::string path; // the final path
    std::vector<std::string> temps;
    std::vector<std::string> olders;
};

bool SameFile(const std::optional<Entry>& a, const std::optional<Entry>& b) { return a && b && a->id == b->id; }

// Sorts the entries that look like ours into this run's own files and foreign ones.
std::vector<Found> Survey(const std::vector<std::string>& paths, Leftovers& out)
{
    std::vector<Found> found;
    std::map<std::string, std::vector<std::string>> listed;
    for (const std::string& path : paths) {
        const std::string folder = FolderOf(path);
        if (!listed.count(folder)) {
            listed[folder] = ListFolder(folder);
            std::sort(listed[folder].begin(), listed[folder].end()); // one order for what is told
        }
        Found f{path, {}, {}};
        const std::string finalName = path.substr(folder.size());
        const std::string stem = "." + finalName + kTempMark;
        for (const std::string& name : listed[folder]) {
            if (name.compare(0, stem.size(), stem) != 0) continue;
            bool older = false;
            const auto entry = LookAt(folder + name);
            if (!IsOurTempName(name, finalName, older) || !entry || !entry->regular || !entry->ours) {
                out.foreign.push_back(folder + name);
                continue;
            }
            (older ? f.olders : f.temps).push_back(folder + name);
        }
        found.push_back(std::move(f));
    }
    return found;
}

enum class State { Duplicate, Replaced, Missing, Unmoved, Other };

State StateOf(const Found& f, const std::string& older)
{
    const std::string temp = older.substr(0, older.size() - 4);
    const bool tempLeft = std::find(f.temps.begin(), f.temps.end(), temp) != f.temps.end();
    const auto atName = LookAt(f.path);
    if (SameFile(atName, LookAt(older))) return State::Duplicate;
    if (!atName) return State::Missing; // moved aside, the new file not yet in its place
    if (tempLeft) return State::Other;  // someone else's file at the name: left alone
    return State::Replaced;
}

void Remove(const std::string& path, Leftovers& out)
{
    RemoveFile(path);
    out.removed.push_back(path);
}

void PutBack(const std::string& older, const std::string& path, Leftovers& out)
{
    if (RenameFile(older, path)) out.restored.push_back(older);
    else out.foreign.push_back(older); // kept under its name rather than lost
}

} // namespace

Leftovers ClearLeftovers(const std::vector<std::string>& paths)
{
    Leftovers out;
    std::vector<Found> found = Survey(paths, out);
    bool replaced = false;
    bool unfinished = false;
    for (const Found& f : found) {
        unfinished = unfinished || !f.temps.empty();
        for (const std::string& o : f.olders) {
            const State s = StateOf(f, o);
            replaced = replaced || s == State::Replaced;
            unfinished = unfinished || s != State::Replaced;
        }
    }
    if (replaced) out.set = unfinished ? Leftovers::Set::OlderPutBack : Leftovers::Set::NewKept;
    for (const Found& f : found) {
        for (const std::string& o : f.olders) {
            const State s = StateOf(f, o);
            if (s == State::Duplicate || (s == State::Replaced && out.set == Leftovers::Set::NewKept)) Remove(o, out);
            else if (s == State::Missing || s == State::Replaced) PutBack(o, f.path, out);
            else out.foreign.push_back(o);
        }
        for (const std::string& t : f.temps) Remove(t, out);
    }
    return out;
}

} // namespace platform
