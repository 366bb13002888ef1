#pragma once
// BMP files of any header form, made in code for the reader and picture tests.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/bmp_format.h"

namespace bmptest {

inline std::uint32_t Get32(const std::string& s, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
    return v;
}

struct BmpBuilder {
    std::uint32_t infoSize = 40;  // 12 writes the core header with 3-byte table entries
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::uint16_t planes = 1;
    std::uint16_t bits = 8;
    std::uint32_t compression = kBiRgb;
    std::uint32_t clrUsed = 0;
    std::uint32_t clrImportant = 0;
    std::int32_t xPels = 0;
    std::int32_t yPels = 0;
    std::uint16_t reserved1 = 0;
    std::uint16_t reserved2 = 0;
    std::vector<std::uint32_t> colours; // 0x00RRGGBB, all written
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
            AppendU32(s, 0);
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
            if (!core) s.push_back('\0');
        }
        s += gap;
        if (s.size() < off) s.append(off - s.size(), '\0');
        return s.substr(0, off) + pixels;
    }
};

// Rows of indices, top row first, packed as an uncompressed pixel array.
inline std::string PackRows(const std::vector<std::vector<int>>& rows, int bits, bool topDown = false)
{
    const int w = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    const std::size_t rowBytes = RowBytesFor(w, bits);
    std::string out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& r = rows[topDown ? i : rows.size() - 1 - i];
        std::string row(rowBytes, '\0');
        for (int x = 0; x < w; ++x) {
            const auto v = static_cast<unsigned>(r[static_cast<std::size_t>(x)]);
            auto& b = reinterpret_cast<unsigned char&>(row[static_cast<std::size_t>(x * bits / 8)]);
            if (bits == 8) b = static_cast<unsigned char>(v);
            if (bits == 4) b = static_cast<unsigned char>(b | ((v & 15) << ((x & 1) ? 0 : 4)));
            if (bits == 1) b = static_cast<unsigned char>(b | ((v & 1) << (7 - x % 8)));
        }
        out += row;
    }
    return out;
}

} // namespace bmptest
