// The rows of a palette PNG through the system's decoder (Windows).
#include "core/png_layout.h"
#include "platform/png_decoder.h"

bool ReadPngRows(std::string_view file, const PngLayout& layout, std::uint8_t* rows)
{
    return platform::DecodeIndexedPng(file, layout.width, layout.height, layout.depth, rows,
                                      static_cast<std::size_t>(PngRowBytes(layout.width, layout.depth)));
}
