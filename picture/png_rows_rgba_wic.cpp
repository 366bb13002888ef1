// The rows of a PNG without a palette of its own through the system's decoder (Windows).
#include "picture/png_layout.h"
#include "platform/png_decoder.h"

bool ReadPngRgbaRows(std::string_view file, const PngLayout& layout, RgbaRowSink take, void* context)
{
    return platform::DecodePngRgbaRows(file, layout.width, layout.height, take, context);
}
