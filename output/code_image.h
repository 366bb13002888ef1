#pragma once
#include <unordered_map>
#include <vector>

#include "core/CRes.h"
#include "core/LogFile.h"
#include "core/bg_map.h"
#include "output/annotation.h"
#include "picture/DibImage.h"
#include "platform/byte_sink.h"

// Writes the BG map code image of `source` and its row-major BG map (source size div 8 in
// cells; cells the map lacks are drawn as entry 0) and logs the code counts, also when
// the picture cannot be written. `cutting` says how it is drawn, never what.
CRes WriteCodeImage(const DibImage& source, const std::vector<BgMapEntry>& map,
                    const std::unordered_map<int, int>& footingMap, const MismatchSet* mismatchSet,
                    platform::ByteSink& out, CLogFile* log,
                    const annotation::Cutting& cutting = annotation::DefaultCutting());
// The code counts alone, logged as WriteCodeImage logs them, for a run without the picture.
void LogCodeCounts(const DibImage& source, const std::vector<BgMapEntry>& map, CLogFile& log);
