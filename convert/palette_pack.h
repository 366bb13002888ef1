#pragma once
#include <cstdint>
#include <vector>

// Colours as 0x00RRGGBB, sorted and distinct.
using ColourSet = std::vector<std::uint32_t>;

// Palette blocks for cells' colour sets: every set lies whole in one block of at most
// `capacity` colours (the blank, entry 0 of each block, not counted: sets leave it out).
struct Packing {
    std::vector<ColourSet> blocks;
    std::vector<int> blockOf; // for each set given: the lowest block that holds it, -1 if none
    bool complete = false;    // every set placed: false when the search gave up past 4 x limit
};

// As few blocks as the search finds: subsets dropped, sets placed largest first where they
// add the fewest colours, blocks emptied into the others where they fit, several orders
// tried, and an exact search where there are few sets. Deterministic. Each set must have
// at most `capacity` colours. Past 4 x `limit` blocks the search stops (an incomplete
// packing), so a picture of noise costs no more than a pass of placing.
Packing PackColourSets(const std::vector<ColourSet>& sets, int capacity = 15, int limit = 16);
