// libFuzzer target: any bytes given to the PNG reader. Must never crash, hang or allocate
// without bound; a picture it accepts has the plain form's sizes.
#include <cstdint>
#include <string_view>

#include "picture/png_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    DecodedPicture out;
    if (DecodePng(std::string_view(reinterpret_cast<const char*>(data), size), out) != PictureRead::Ok) return 0;
    const std::uint64_t rowBytes = RowBytesFor(out.info.biWidth, out.info.biBitCount);
    if (out.bits.size() != rowBytes * static_cast<std::uint64_t>(out.info.biHeight)) __builtin_trap();
    if (out.table.size() != (std::size_t{1} << out.info.biBitCount)) __builtin_trap();
    return 0;
}
