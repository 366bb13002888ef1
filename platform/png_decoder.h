#pragma once
// Windows only: the system's PNG decoder (Windows Imaging Component) for palette pictures.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

// Decodes the whole file's image into `rows` (height rows of rowBytes, top row first,
// packed as the file packs them). False unless the decoder reads it as a palette picture
// of exactly that size and depth.
bool DecodeIndexedPng(std::string_view file, std::uint32_t width, std::uint32_t height, int depth, std::uint8_t* rows,
                      std::size_t rowBytes);

// A picture without a palette of its own, as 8-bit RGBA rows handed to `take` one at a time
// (x0 0, dx 1, count width). False when the decoder fails or `take` says stop.
using PngRgbaRowSink = bool (*)(void* context, std::uint32_t y, std::uint32_t x0, std::uint32_t dx,
                                const std::uint8_t* rgba, std::uint32_t count);
bool DecodePngRgbaRows(std::string_view file, std::uint32_t width, std::uint32_t height, PngRgbaRowSink take,
                       void* context);

} // namespace platform
