// The rows of a palette PNG through libpng (Linux), untransformed.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "picture/png_layout.h"
#include "picture/png_read_session_libpng.h"

// libpng reports errors by longjmp, so every call that may fail runs in a function that
// holds no object with a destructor; the C++ side allocates between those calls.
namespace {

using pngread::ReadSession;

// The header libpng read must be the one the shared rules read.
bool ReadHeader(png_structp png, png_infop info, const PngLayout* l)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
    return width == l->width && height == l->height && depth == l->depth && colourType == PNG_COLOR_TYPE_PALETTE
           && (interlace == PNG_INTERLACE_ADAM7) == l->interlaced;
}

// Rows as the file packs them (no transformation touches an index), Adam7 merged.
bool ReadRows(png_structp png, png_infop info, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

} // namespace

bool ReadPngRows(std::string_view file, const PngLayout& layout, std::uint8_t* rows, std::size_t stride)
{
    ReadSession s(file);
    if (!s.ok()) return false;
    // Indices past PLTE are kept; the plain form draws them black.
    png_set_check_for_invalid_index(s.png(), 0);
    if (!ReadHeader(s.png(), s.info(), &layout)) return false;
    const std::size_t rowBytes = static_cast<std::size_t>(PngRowBytes(layout.width, layout.depth));
    if (png_get_rowbytes(s.png(), s.info()) != rowBytes) return false;
    if (stride < rowBytes) return false;
    std::vector<png_bytep> rowPointers(layout.height);
    for (std::size_t y = 0; y < layout.height; ++y) rowPointers[y] = rows + (layout.height - 1 - y) * stride;
    return ReadRows(s.png(), s.info(), rowPointers.data());
}
