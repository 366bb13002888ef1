/*
 * Gives a picker its type list, default suffix, memory key and start folder for one kind of field.
 */
#include "app/picker_start.h"

#include "app/paths.h"
#include "platform/fs.h"
#include "text/messages.h"

namespace pickers {

std::vector<Filter> FiltersOf(Kind kind)
{
    const Filter all{msg::kFilterAll, "*"};
    switch (kind) {
    case Kind::Picture: return {{msg::kFilterPictures, "*.bmp;*.png"}, all};
    case Kind::Csv: return {{msg::kFilterCsv, "*.csv"}, all};
    case Kind::Palette: return {{msg::kFilterPalettes, "*.gpl;*.pal;*.bmp;*.png"}, all};
    }
    // Reached only with a value outside the enumeration, as each of the three kinds returns above.
    return {all};
}

const char* DefaultSuffixOf(Kind kind) { return kind == Kind::Picture ? "bmp" : kind == Kind::Csv ? "csv" : "gpl"; }

const char* KeyOf(Kind kind) { return kind == Kind::Picture ? "pictures" : kind == Kind::Csv ? "csv" : "palettes"; }

std::string StartFolder(const std::string& fieldText, const std::function<bool(const std::string&)>& isFolder)
{
    if (fieldText.empty()) return {};
    const std::string full = platform::AbsolutePath(fieldText);
    if (isFolder(full)) return full;
    // The text names no folder, so its last part is taken for a file name; the file need not
    // exist, only the folder before it.
    const std::string folder = paths::CutFileName(full);
    if (!folder.empty() && isFolder(folder)) return folder;
    return {};
}

} // namespace pickers
