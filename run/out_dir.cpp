/*
 * Turns an output folder's errno into a failure, telling a missing folder from an unreadable one.
 */
#include "run/out_dir.h"

#include <cerrno>

#include "platform/fs.h"
#include "text/messages.h"

CRes OutDirFailure(const std::string& dir, int error)
{
    const bool missing = error == ENOENT || error == ENOTDIR;
    return CRes::Failure(missing ? msg::kOutDirMissing : msg::kOutDirUnreadable, platform::ErrorDetail(dir, error));
}
