#pragma once
#include <string>

#include "core/CRes.h"

// The output folder's failure as the system gave it: "missing" only when it is, otherwise
// the folder could not be opened (no permission, an I/O error), with the system's reason.
CRes OutDirFailure(const std::string& dir, int error);
