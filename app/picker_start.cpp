/*
 * Makes the text absolute before testing it, so that a bare file name still has a directory part
 * for CutFileName to return.
 */
#include "app/picker_start.h"

#include "app/paths.h"
#include "platform/fs.h"

namespace pickers {

std::string StartFolder(const std::string& fieldText, const std::function<bool(const std::string&)>& isFolder)
{
    if (fieldText.empty()) return {};
    const std::string full = platform::AbsolutePath(fieldText);
    if (isFolder(full)) return full;
    const std::string folder = paths::CutFileName(full);
    if (!folder.empty() && isFolder(folder)) return folder;
    return {};
}

} // namespace pickers
