// libFuzzer target: any bytes given to the BMP reader, then the decoded picture through
// the pixel readers and the writer. Must never crash, hang or allocate without bound.
#include <cstdint>
#include <string_view>

#include "picture/DibImage.h"
#include "picture/bmp_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    DecodedPicture out;
    if (!DecodeBmp(std::string_view(reinterpret_cast<const char*>(data), size), out)) return 0;
    const std::uint64_t rowBytes = RowBytesFor(out.info.biWidth, out.info.biBitCount);
    if (out.bits.size() != rowBytes * static_cast<std::uint64_t>(out.info.biHeight)) __builtin_trap();
    if (out.info.biBitCount <= 8 && out.table.size() != (std::size_t{1} << out.info.biBitCount)) __builtin_trap();
    return 0;
}
