#pragma once
// What the PNG reader checks before any row is decoded, so a file can cost no more
// memory and time than its own bytes and its declared rows.
#include <cstdint>
#include <string_view>
#include <vector>

// Walks the chunks after the signature up to IEND: every chunk must lie wholly in the file
// (no length above 2^31-1 or past its end). Gives the IDAT chunks' data in file order.
bool WalkPngChunks(std::string_view file, std::vector<std::string_view>& idat);

// Bytes the image data inflates to: each row (each Adam7 pass's rows) with its filter byte.
std::uint64_t PngInflatedBytes(std::uint32_t width, std::uint32_t height, int depth, bool interlaced);

// False when the IDAT data is too short to inflate to `rowBytes` at deflate's best ratio
// (258 bytes from two bits), so a few bytes that claim a large picture are refused before
// its rows are allocated, without inflating anything. The decoder then holds the data to
// exactly its rows.
bool PngDataCanHoldRows(const std::vector<std::string_view>& idat, std::uint64_t rowBytes);

// Inflates the IDAT data, stopping as soon as it gives more than `rowBytes`: true only when
// it gives exactly that. So compressed data past the last row is refused without being
// inflated to its end, and a file too short for its rows before any row is allocated.
bool PngDataHoldsExactlyRows(const std::vector<std::string_view>& idat, std::uint64_t rowBytes);
