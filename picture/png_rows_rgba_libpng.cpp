// The rows of a PNG without a palette of its own through libpng (Linux), as RGBA, one row
// at a time: the whole picture is never held in colour.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "picture/png_layout.h"
#include "picture/png_read_session_libpng.h"

// libpng reports errors by longjmp: every call that may fail runs in a function that holds
// no object with a destructor.
namespace {

using pngread::ReadSession;

// The header must be the one the shared rules read; then every form becomes 8-bit RGBA.
// Interlace handling stays off: an interlaced picture comes as its passes' small rows.
bool ReadHeader(png_structp png, png_infop info, const PngLayout* l)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
    if (width != l->width || height != l->height || depth != l->depth || colourType != l->colourType
        || colourType == PNG_COLOR_TYPE_PALETTE || (interlace == PNG_INTERLACE_ADAM7) != l->interlaced)
        return false;
    png_set_expand_gray_1_2_4_to_8(png);
    png_set_scale_16(png);
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    if ((colourType & PNG_COLOR_MASK_ALPHA) == 0) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    return png_get_bit_depth(png, info) == 8 && png_get_channels(png, info) == 4;
}

bool ReadRow(png_structp png, png_bytep row)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_row(png, row, nullptr);
    return true;
}

} // namespace

bool ReadPngRgbaRows(std::string_view file, const PngLayout& layout, RgbaRowSink take, void* context)
{
    ReadSession s(file);
    if (!s.ok()) return false;
    if (!ReadHeader(s.png(), s.info(), &layout)) return false;
    if (png_get_rowbytes(s.png(), s.info()) != std::size_t{layout.width} * 4) return false;
    std::vector<png_byte> row(std::size_t{layout.width} * 4);
    if (!layout.interlaced) {
        for (std::uint32_t y = 0; y < layout.height; ++y)
            if (!ReadRow(s.png(), row.data()) || !take(context, y, 0, 1, row.data(), layout.width)) return false;
        return true;
    }
    for (int pass = 0; pass < 7; ++pass) {
        const std::uint32_t columns = PNG_PASS_COLS(layout.width, pass);
        const std::uint32_t rows = PNG_PASS_ROWS(layout.height, pass);
        if (columns == 0 || rows == 0) continue;
        for (std::uint32_t j = 0; j < rows; ++j)
            if (!ReadRow(s.png(), row.data())
                || !take(context, PNG_ROW_FROM_PASS_ROW(j, pass), PNG_PASS_START_COL(pass),
                         1u << PNG_PASS_COL_SHIFT(pass), row.data(), columns))
                return false;
    }
    return true;
}
