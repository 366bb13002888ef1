#pragma once
// Fixtures for the conversion tests: temp folders, indexed sources built in code and
// loaded into a ChipMaker through a real BMP file, 8x8 blocks and picture probes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/ChipMaker.h"
#include "output/digit_font.h"
#include "picture/bmp_format.h"
#include "platform/encoding.h"
#include "test_support.h"
#include "tests/support/memory_log.h"

namespace enginetest {

using testsupport::MemoryLog;
using testsupport::TempDir;

// The bytes of a regular file; "" for anything else.
inline std::string ReadFile(const std::string& path)
{
    if (!std::filesystem::is_regular_file(path)) return "";
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// What the log holds for UTF-8 text: CP932 with CR LF.
inline std::string LogBytes(const std::string& utf8) { return platform::ToTextFile(platform::Utf8ToCp932(utf8)); }

// An indexed picture in code, top row first.
struct Indexed {
    int width = 0;
    int height = 0;
    int bits = 8;
    std::vector<int> pixels;
    std::vector<std::uint32_t> colours; // 0x00RRGGBB; missing entries are black

    Indexed(int w, int h, int b = 8) : width(w), height(h), bits(b), pixels(static_cast<std::size_t>(w) * h, 0) {}
    int& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    int At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// A distinct colour for every index, so colour checks tell indices apart.
inline std::vector<std::uint32_t> DistinctColours(int n)
{
    std::vector<std::uint32_t> c(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) c[static_cast<std::size_t>(i)] = 0x010203u * static_cast<std::uint32_t>(i) ^ 0x405060u;
    return c;
}

inline std::string BmpBytes(const Indexed& p)
{
    std::vector<std::uint32_t> colours(std::size_t{1} << p.bits);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const std::uint32_t c = i < p.colours.size() ? p.colours[i] : 0;
        colours[i] = (c & 0xFFFFFF) | static_cast<std::uint32_t>((i & 0xFF) << 24); // reserved byte, to see it copied
    }
    return bmptest::PlainBmp(p.width, p.height, p.bits, std::vector<std::uint32_t>(p.pixels.begin(), p.pixels.end()),
                             colours);
}

inline void LoadSource(ChipMaker& cm, const TempDir& dir, const Indexed& p)
{
    const std::string path = dir / "source.bmp";
    WriteFile(path, BmpBytes(p));
    const CRes r = cm.LoadSourceBmp(path);
    ASSERT_TRUE(r.m_bOK) << r.m_strMsg;
}

inline void LoadPreset(ChipMaker& cm, const TempDir& dir, const Indexed& p)
{
    const std::string path = dir / "preset.bmp";
    WriteFile(path, BmpBytes(p));
    const CRes r = cm.LoadPresetBmp(path);
    ASSERT_TRUE(r.m_bOK) << r.m_strMsg;
}

// An 8x8 block of indices, row by row.
using Block = std::array<int, 64>;

inline int& At(Block& b, int x, int y) { return b[static_cast<std::size_t>(8 * y + x)]; }
inline int At(const Block& b, int x, int y) { return b[static_cast<std::size_t>(8 * y + x)]; }

// The block as drawn with a flip: 1 top to bottom, 2 left to right, 3 both.
inline Block Flipped(const Block& b, int flip)
{
    Block out{};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) At(out, x, y) = At(b, (flip & 2) ? 7 - x : x, (flip & 1) ? 7 - y : y);
    return out;
}

// Lower bits 1-15 everywhere, in one palette block: no two such blocks meet by chance.
inline Block RandomBlock(std::mt19937& rng, int palBlock)
{
    Block b{};
    for (int& v : b) v = 16 * palBlock + 1 + static_cast<int>(rng() % 15);
    return b;
}

inline void PutBlock(Indexed& p, int cx, int cy, const Block& b)
{
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) p.At(8 * cx + x, 8 * cy + y) = At(b, x, y);
}

inline Block ChipBlock(const DibImage& chip, int n)
{
    const SlotOrigin s = PatternSlot(n);
    Block b{};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) At(b, x, y) = chip.GetPixelIndex(s.x + x, s.y + y);
    return b;
}

inline void PutChipBlock(DibImage& chip, int n, const Block& b)
{
    const SlotOrigin s = PatternSlot(n);
    chip.BeginEdit();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) chip.SetPixelIndex(s.x + x, s.y + y, At(b, x, y));
    chip.EndEdit();
}

// A 24-bit BMP's bytes read back: 0x00RRGGBB at (x, y), top-left origin.
class Rgb24File {
public:
    explicit Rgb24File(std::string bytes) : m_bytes(std::move(bytes))
    {
        if (m_bytes.size() < 54) return;
        m_width = U32(18);
        m_height = U32(22);
        m_stride = (m_width * 3 + 3) / 4 * 4;
    }
    int Width() const { return static_cast<int>(m_width); }
    int Height() const { return static_cast<int>(m_height); }
    std::size_t Size() const { return m_bytes.size(); }
    std::uint32_t At(int x, int y) const
    {
        const std::size_t off = 54 + static_cast<std::size_t>(m_stride) * (m_height - 1 - static_cast<std::uint32_t>(y))
                                + static_cast<std::size_t>(x) * 3;
        if (off + 3 > m_bytes.size()) return 0xDEADBEEF;
        const auto b = [&](std::size_t k) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(m_bytes[k]));
        };
        return (b(off + 2) << 16) | (b(off + 1) << 8) | b(off);
    }

private:
    std::uint32_t U32(std::size_t off) const
    {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<unsigned char>(m_bytes[off + static_cast<std::size_t>(i)]);
        return v;
    }
    std::string m_bytes;
    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    std::uint32_t m_stride = 0;
};

inline constexpr std::uint32_t kWhite = 0xFFFFFF;

// Checks that glyph `digit` stands at (x, y) in `colour`, columns [firstCol, lastCol].
inline void ExpectGlyph(const Rgb24File& pic, int x, int y, int digit, std::uint32_t colour, int firstCol = 0,
                        int lastCol = 7)
{
    for (int r = 0; r < 8; ++r) {
        const char* row = digit_font::GlyphRow(digit, r);
        for (int c = firstCol; c <= lastCol; ++c) {
            if (row[c] == '.') continue;
            EXPECT_EQ(pic.At(x + c, y + r), row[c] == 'o' ? kWhite : colour)
                << "digit " << digit << " row " << r << " col " << c << " at (" << x + c << ", " << y + r << ")";
        }
    }
}

} // namespace enginetest
