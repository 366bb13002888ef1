// The rows of a palette PNG through the system's decoder (Windows).
#include <algorithm>

#include "picture/png_layout.h"
#include "platform/png_decoder.h"

// The system's decoder writes top row first, so the rows are turned over in place after.
bool ReadPngRows(std::string_view file, const PngLayout& layout, std::uint8_t* rows, std::size_t stride)
{
    if (!platform::DecodeIndexedPng(file, layout.width, layout.height, layout.depth, rows, stride)) return false;
    for (std::size_t top = 0, bottom = layout.height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(rows + top * stride, rows + (top + 1) * stride, rows + bottom * stride);
    return true;
}
