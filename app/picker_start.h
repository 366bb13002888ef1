#pragma once
#include <functional>
#include <string>

// Where a picker opens: in the folder of the path its field holds.
namespace pickers {

// The field's folder: the field itself when it names a folder, else the folder of the file
// it names, when that folder exists; "" otherwise (the host falls back to the folder it
// last used, then the home folder). A relative path stands for the full path it names.
std::string StartFolder(const std::string& fieldText, const std::function<bool(const std::string&)>& isFolder);

} // namespace pickers
