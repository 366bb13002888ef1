#pragma once
// The engine's writers by file name, for tests and benchmarks that write one step's files
// on their own. Each file is made beside its name and moved into place only when complete,
// so a failed step leaves the older files as they were.
#include <string>

#include "core/CRes.h"
#include "core/LogFile.h"
#include "core/bg_map.h"
#include "engine/ChipMaker.h"

namespace testsupport {

CRes SaveChipAndMap(ChipMaker& cm, const std::string& chipPath, const std::string& mdtPath, const std::string& pwmPath,
                    const std::string& csvPath);
// The code counts are logged even when the file cannot be opened.
CRes MakeCodeImage(ChipMaker& cm, const std::string& path, const MismatchSet* mismatchSet, CLogFile* log);
CRes SaveDefinitionImage(ChipMaker& cm, const std::string& defPath);

} // namespace testsupport
