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

} // namespace platform
