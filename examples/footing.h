#pragma once
// The footing CSV of the harbour, found by converting the stages with the engine and
// asking each cell's drawn kind, so the file always names the keys the conversion gives.
#include <map>
#include <string>

#include "examples/art.h"

class ChipMaker;

namespace footing {

// Adds each cell's key (block << 8 | code) and kind; a message when one key has two kinds.
std::string Collect(const ChipMaker& maker, const art::Canvas& c, std::map<int, int>& kinds);
bool WriteCsv(const std::map<int, int>& kinds, const std::string& path);

} // namespace footing
