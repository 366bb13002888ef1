#pragma once
// The one BMP writer of the tests: files of any header form, made in code. The plain
// forms the other tests use (testsupport::WriteBmp, enginetest::BmpBytes, the window
// tests' WriteBmp8) are built with it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "picture/bmp_format.h"

namespace bmptest {

inline std::uint32_t Get32(const std::string& s, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
    return v;
}

struct BmpBuilder {
    std::uint32_t infoSize = 40; // 12 writes the core header with 3-byte table entries
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::uint16_t planes = 1;
    std::uint16_t bits = 8;
    std::uint32_t compression = kBiRgb;
    std::uint32_t sizeImage = 0;
    std::uint32_t clrUsed = 0;
    std::uint32_t clrImportant = 0;
    std::int32_t xPels = 0;
    std::int32_t yPels = 0;
    std::uint16_t reserved1 = 0;
    std::uint16_t reserved2 = 0;
    std::vector<std::uint32_t> colours; // 0xAARRGGBB, all written; AA is the reserved byte
    std::string gap;                    // bytes between the table and bfOffBits
    std::string pixels;                 // the pixel data as stored
    std::optional<std::uint32_t> offBits;

    std::string Bytes() const
    {
        const bool core = infoSize == 12;
        const std::size_t entry = core ? 3 : 4;
        const std::uint32_t off = offBits.value_or(
            static_cast<std::uint32_t>(14 + infoSize + colours.size() * entry + gap.size()));
        std::string s = "BM";
        AppendU32(s, static_cast<std::uint32_t>(off + pixels.size()));
        AppendU16(s, reserved1);
        AppendU16(s, reserved2);
        AppendU32(s, off);
        AppendU32(s, infoSize);
        if (core) {
            AppendU16(s, static_cast<std::uint16_t>(width));
            AppendU16(s, static_cast<std::uint16_t>(height));
        } else {
            AppendU32(s, static_cast<std::uint32_t>(width));
            AppendU32(s, static_cast<std::uint32_t>(height));
        }
        AppendU16(s, planes);
        AppendU16(s, bits);
        if (!core) {
            AppendU32(s, compression);
            AppendU32(s, sizeImage);
            AppendU32(s, static_cast<std::uint32_t>(xPels));
            AppendU32(s, static_cast<std::uint32_t>(yPels));
            AppendU32(s, clrUsed);
            AppendU32(s, clrImportant);
            if (infoSize > 40) s.append(infoSize - 40, '\0');
        }
        for (std::uint32_t c : colours) {
            s.push_back(static_cast<char>(c & 0xFF));
            s.push_back(static_cast<char>((c >> 8) & 0xFF));
            s.push_back(static_cast<char>((c >> 16) & 0xFF));
            if (!core) s.push_back(static_cast<char>((c >> 24) & 0xFF));
        }
        s += gap;
        if (s.size() < off) s.append(off - s.size(), '\0');
        return s.substr(0, off) + pixels;
    }
};

// One value per pixel, top row first (an index, or 0x00RRGGBB at 24 bits), packed as an
// uncompressed pixel array, bottom-up unless topDown.
inline std::string PackPixels(int w, int h, int bits, const std::vector<std::uint32_t>& pixels, bool topDown = false)
{
    const std::size_t rowBytes = RowBytesFor(w, bits);
    std::string out;
    for (int i = 0; i < h; ++i) {
        const int y = topDown ? i : h - 1 - i;
        std::string row(rowBytes, '\0');
        for (int x = 0; x < w; ++x) {
            const std::uint32_t v = pixels[static_cast<std::size_t>(y) * w + x];
            auto byte = [&row](std::size_t at) -> unsigned char& { return reinterpret_cast<unsigned char&>(row[at]); };
            const auto ux = static_cast<std::size_t>(x);
            switch (bits) {
            case 1: byte(ux / 8) = static_cast<unsigned char>(byte(ux / 8) | ((v & 1) << (7 - x % 8))); break;
            case 4: byte(ux / 2) = static_cast<unsigned char>(byte(ux / 2) | ((v & 15) << ((x & 1) ? 0 : 4))); break;
            case 8: byte(ux) = static_cast<unsigned char>(v); break;
            case 24:
                byte(3 * ux) = static_cast<unsigned char>(v & 0xFF);
                byte(3 * ux + 1) = static_cast<unsigned char>((v >> 8) & 0xFF);
                byte(3 * ux + 2) = static_cast<unsigned char>((v >> 16) & 0xFF);
                break;
            default: break;
            }
        }
        out += row;
    }
    return out;
}

// Rows of indices, top row first, packed as an uncompressed pixel array.
inline std::string PackRows(const std::vector<std::vector<int>>& rows, int bits, bool topDown = false)
{
    const int w = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    std::vector<std::uint32_t> pixels;
    for (const auto& r : rows)
        for (int v : r) pixels.push_back(static_cast<std::uint32_t>(v));
    return PackPixels(w, static_cast<int>(rows.size()), bits, pixels, topDown);
}

// A plain file: 40-byte header, BI_RGB, bottom-up, a table of clrUsed entries (2^bits when
// 0) right after the header, biSizeImage exact. Missing colours are black.
inline std::string PlainBmp(int w, int h, int bits, const std::vector<std::uint32_t>& pixels,
                            const std::vector<std::uint32_t>& colours = {}, std::uint32_t clrUsed = 0)
{
    BmpBuilder b;
    b.width = w;
    b.height = h;
    b.bits = static_cast<std::uint16_t>(bits);
    b.clrUsed = clrUsed;
    b.colours.assign(bits <= 8 ? (clrUsed ? clrUsed : (1u << bits)) : 0, 0);
    for (std::size_t i = 0; i < b.colours.size() && i < colours.size(); ++i) b.colours[i] = colours[i];
    b.pixels = PackPixels(w, h, bits, pixels);
    b.sizeImage = static_cast<std::uint32_t>(b.pixels.size());
    return b.Bytes();
}

} // namespace bmptest
