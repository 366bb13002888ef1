#pragma once
// Our own PNG image-data decoder: the same code on every system, so a file reads to the
// same samples (and is refused alike) wherever the tool runs.
#include <cstdint>
#include <string_view>
#include <vector>

// The pixels one pass of the image data holds: x0 + i * dx of rows y0 + j * dy, for i below
// columns and j below rows. A picture without Adam7 is one pass of step 1.
struct PngPass {
    std::uint32_t x0 = 0, y0 = 0, dx = 1, dy = 1;
    std::uint32_t columns = 0, rows = 0;
};

// The passes that hold pixels, in file order.
std::vector<PngPass> PngPasses(std::uint32_t width, std::uint32_t height, bool interlaced);

// Row j of `pass`, unfiltered and packed as the file packs it: (columns * pixelBits + 7) / 8
// bytes. False stops the decoding.
using PngRawRowSink = bool (*)(void* context, const PngPass& pass, std::uint32_t j, const std::uint8_t* row);

// Inflates the IDAT chunks' data (in file order) and unfilters it one row at a time: only
// two rows of the widest pass are held, whatever the picture's height. False when the data
// is broken, a row's filter type is not 0-4, the data ends before the last row or goes on
// past it, or `take` said stop. `inflaters` is the threads that inflate ahead of the rows
// (0: this thread does all); by default one when a second core is usable and the data is
// large. The rows and the answer are the same either way.
inline constexpr int kInflatersByMachine = -1;
bool DecodePngRows(const std::vector<std::string_view>& idat, std::uint32_t width, std::uint32_t height, int pixelBits,
                   bool interlaced, PngRawRowSink take, void* context, int inflaters = kInflatersByMachine);
