#pragma once
#include <functional>
#include <string>
#include <vector>

// What a picker lists and where it opens: in the folder of the path its field holds.
namespace pickers {

// The kinds of file picker, one per kind of field; each remembers its own folder.
enum class Kind { Picture, Csv, Palette };

// One entry of a picker's type list: the catalogue's name in the language in use, and the
// patterns it lists, separated by ';'.
struct Filter {
    const char* name;
    const char* patterns;
};
// The kind's own files first, then all files.
std::vector<Filter> FiltersOf(Kind kind);
// The extension a typed name without one gets ("bmp", "csv", "gpl").
const char* DefaultSuffixOf(Kind kind);
// The name the kind's remembered folder is kept under; the folder picker's is "folder".
const char* KeyOf(Kind kind);
inline constexpr const char* kFolderKey = "folder";

// The field's folder: the field itself when it names a folder, else the folder of the file
// it names, when that folder exists; "" otherwise (the host falls back to the folder it
// last used, then the home folder). A relative path stands for the full path it names.
std::string StartFolder(const std::string& fieldText, const std::function<bool(const std::string&)>& isFolder);

} // namespace pickers
