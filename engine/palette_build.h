#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/CRes.h"
#include "picture/bmp_format.h"

// A palette built from the cells of pictures that share it: blocks of 16 entries, entry 0
// the blank and unused entries repeating it, so that every cell of every picture fits one.
struct PaletteBuild {
    std::vector<std::string> pictures;
    std::optional<std::uint32_t> blank; // 0x00RRGGBB; else the first picture's top-left pixel
    int maxBlocks = 16;
};

struct BuiltPalette {
    std::vector<RgbQuad> colours; // 16 a block
    int blocks = 0;
    long long cells = 0;
    int sets = 0; // distinct colour sets
};

// Fails naming a cell with more than 15 colours besides the blank, or, when the best
// packing found needs more than maxBlocks, how many it needs and the cells left out.
CRes BuildPalette(const PaletteBuild& build, BuiltPalette& out);
