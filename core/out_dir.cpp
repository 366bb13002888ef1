/*
 * Picks the message for an output folder that failed, by its errno value, and adds the detail.
 */
#include "core/out_dir.h"

#include <cerrno>

#include "core/messages.h"
#include "platform/fs.h"

CRes OutDirFailure(const std::string& dir, int error)
{
    const bool missing = error == ENOENT || error == ENOTDIR;
    return CRes::Failure(missing ? msg::kOutDirMissing : msg::kOutDirUnreadable, platform::ErrorDetail(dir, error));
}
