#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/CRes.h"
#include "core/bg_map.h"
#include "picture/DibImage.h"

// The way back from a run's outputs to the stage picture, and the check that it is the source.
namespace reverse {

// A map file read back: one entry per cell, row by row.
struct StageMap {
    int columns = 0;
    int rows = 0;
    std::vector<BgMapEntry> cells;
};

// The .mdt bytes of a map `columns` cells wide. Fails when the size does not fit the
// width or a record's first byte is no block-and-flip byte the tool writes.
CRes ReadMap(std::string_view bytes, int columns, StageMap& out);

// An 8-bit picture with the chip image's colour table: each cell is its pattern (0-255,
// all the map keeps) with its flips, each index the cell's block times 16 plus the
// pattern pixel's lower four bits.
CRes DrawStage(const DibImage& chip, const StageMap& map, DibImage& out);

struct CellDifference {
    int cellX = 0;
    int cellY = 0;
    int pixelX = 0; // the cell's first differing pixel, in picture coordinates
    int pixelY = 0;
    int source = 0;
    int drawn = 0;
};

struct Comparison {
    int cells = 0;
    int differingCells = 0;
    std::vector<CellDifference> first; // at most `listed`, in row order
};

// Cell by cell under the tool's own equality: lower four bits everywhere, the whole index
// where the lower bits are not 0 and the cell's coloured pixels are of one palette block.
// The source's margins past the last whole cell are not part of the map.
Comparison CompareStage(const DibImage& source, const DibImage& drawn, std::size_t listed);

} // namespace reverse
