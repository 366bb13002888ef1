#pragma once
// The example pictures, drawn in code so every pixel is our own and can be redrawn.
#include <vector>

#include "examples/art.h"

namespace scenes {

// A cove at night: 128x96, 4 bits, one palette.
const std::vector<art::Colour>& CovePalette();
art::Canvas Cove();

// A harbour at night in two stages: 256x160, 8 bits, palette blocks 0 sky, 1 stone,
// 2 wood, 3 water, 4 lantern light, 5 painted boat. Both stages share one colour table.
const std::vector<art::Colour>& HarbourPalette();
art::Canvas HarbourStage1();
art::Canvas HarbourStage2();

} // namespace scenes
