#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/CRes.h"
#include "core/bg_map.h"
#include "picture/DibImage.h"
#include "platform/byte_source.h"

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
// The same read from `bytes` in pieces; a read that fails is the map's read failure,
// naming `name` when it is not empty.
CRes ReadMap(platform::ByteSource& bytes, int columns, StageMap& out, const std::string& name);

// An 8-bit picture with the chip image's colour table: each cell is its pattern (0-255,
// all the map keeps) with its flips, each index the cell's block times 16 plus the
// pattern pixel's lower four bits.
CRes DrawStage(const DibImage& chip, const StageMap& map, DibImage& out);
// Pixel (x, y) of the cell DrawStage draws with entry e from an indexed chip image.
int StagePixel(const DibImage& chip, BgMapEntry e, int x, int y);

// A cell that does not come back: its first differing pixel and how many differ.
struct CellDifference {
    int cellX = 0;
    int cellY = 0;
    int pixelX = 0; // the cell's first differing pixel, in picture coordinates
    int pixelY = 0;
    int source = 0; // indices there, in the source and in the drawn stage
    int drawn = 0;
    int pixels = 0;     // differing pixels in the cell
    bool mixed = false; // the source cell's coloured pixels are of more than one palette block
};

struct Comparison {
    bool byColour = false; // a source read through a palette is compared by colour
    int cells = 0;
    int differingCells = 0;
    int mixedCells = 0;                    // of the differing ones
    std::vector<CellDifference> differing; // every differing cell, in row order
    int tableEntry = -1;                   // first colour-table entry the chip image gets wrong
    std::uint32_t tableChip = 0, tableSource = 0;
    bool Whole() const { return differingCells == 0 && tableEntry < 0; }
};

// Whether the picture comes back: every cell drawn from the outputs against the source,
// indices in full (palette block included) for an indexed source, colours (the source's
// table against the chip image's) for one read through a palette; and the chip image's
// colour table against the source's, black past its end. The source's margins past the
// last whole cell are not part of the map.
Comparison CompareStage(const DibImage& source, const DibImage& drawn);
// The same against the stage DrawStage would draw from an indexed chip image and a map,
// cell by cell, so no second picture the size of the source is held.
Comparison CompareStage(const DibImage& source, const DibImage& chip, const StageMap& map);

} // namespace reverse
