#pragma once
// Small fixtures for the picture and engine-state tests: temp folders and BMP files made in code.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/views.h"
#include "core/ChipMaker.h"
#include "core/bmp_format.h"
#include "platform/surface.h"

namespace testsupport {

// A fresh folder under the system temp dir, removed with everything in it at scope end.
// Paths are UTF-8 in memory; on Windows std::filesystem's narrow strings are the ANSI code page.
inline std::filesystem::path U8Path(const std::string& utf8) { return std::u8string(utf8.begin(), utf8.end()); }
inline std::string Utf8(const std::filesystem::path& p)
{
    const std::u8string u = p.u8string();
    return std::string(u.begin(), u.end());
}

// A path written with '/' in the build's own separator.
inline std::string Native(std::string path)
{
    std::replace(path.begin(), path.end(), '/', static_cast<char>(std::filesystem::path::preferred_separator));
    return path;
}

class TempDir {
public:
    TempDir()
    {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() / ("vardune-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // "sub/f" names sub\f on Windows: the form the program composes there.
    std::string operator/(const std::string& name) const { return Utf8((path_ / U8Path(name)).make_preferred()); }
    std::string str() const { return Utf8(path_); }
    // Names in the folder, sorted: shows that no temporary file was left behind.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(path_)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path path_;
};

// A failure message's own text, without the line that says where and why.
inline std::string Headline(const std::string& message) { return message.substr(0, message.find('\n')); }

inline std::string ReadAll(const std::string& path)
{
    std::ifstream in(U8Path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream out(U8Path(path), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Writes a plain bottom-up BI_RGB BMP. `pixels` holds one value per pixel, top row first:
// an index for bits <= 8, 0x00RRGGBB for 24 bits. `colours` gives the table (0x00RRGGBB);
// clrUsed is written as given.
inline void WriteBmp(const std::string& path, int w, int h, int bits, const std::vector<std::uint32_t>& pixels,
                     const std::vector<std::uint32_t>& colours = {}, std::uint32_t clrUsed = 0)
{
    const std::size_t tableEntries = bits <= 8 ? (clrUsed ? clrUsed : (1u << bits)) : 0;
    const std::size_t rowBytes = RowBytesFor(w, bits);
    BitmapFileHeader fh;
    fh.bfType = kBmpMagic;
    fh.bfOffBits = static_cast<std::uint32_t>(54 + 4 * tableEntries);
    fh.bfSize = static_cast<std::uint32_t>(fh.bfOffBits + rowBytes * h);
    BitmapInfoHeader ih;
    ih.biSize = 40;
    ih.biWidth = w;
    ih.biHeight = h;
    ih.biPlanes = 1;
    ih.biBitCount = static_cast<std::uint16_t>(bits);
    ih.biSizeImage = static_cast<std::uint32_t>(rowBytes * h);
    ih.biClrUsed = clrUsed;
    std::string out;
    AppendFileHeader(out, fh);
    AppendInfoHeader(out, ih);
    for (std::size_t i = 0; i < tableEntries; ++i) {
        const std::uint32_t c = i < colours.size() ? colours[i] : 0;
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>((c >> 8) & 0xFF));
        out.push_back(static_cast<char>((c >> 16) & 0xFF));
        out.push_back(0);
    }
    std::vector<std::uint8_t> rows(rowBytes * h, 0);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = rows.data() + rowBytes * (h - 1 - y);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t v = pixels[static_cast<std::size_t>(y) * w + x];
            switch (bits) {
            case 1: row[x / 8] = static_cast<std::uint8_t>(row[x / 8] | ((v & 1) << (7 - x % 8))); break;
            case 4: row[x / 2] = static_cast<std::uint8_t>(row[x / 2] | ((v & 15) << ((x & 1) ? 0 : 4))); break;
            case 8: row[x] = static_cast<std::uint8_t>(v); break;
            case 24:
                row[3 * x] = static_cast<std::uint8_t>(v & 0xFF);
                row[3 * x + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
                row[3 * x + 2] = static_cast<std::uint8_t>((v >> 16) & 0xFF);
                break;
            default: break;
            }
        }
    }
    out.append(reinterpret_cast<const char*>(rows.data()), rows.size());
    WriteAll(path, out);
}

// A grey-ramp table: entry i is (i, i, i) scaled to the table size, never black past entry 0.
inline std::vector<std::uint32_t> RampColours(int n)
{
    std::vector<std::uint32_t> c(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const std::uint32_t v = static_cast<std::uint32_t>(n > 1 ? i * 255 / (n - 1) : 0);
        c[static_cast<std::size_t>(i)] = (v << 16) | (v << 8) | v;
    }
    return c;
}

// An engine with three view surfaces of the window's sizes, loaded as the window loads.
struct ViewedEngine {
    platform::Surface src{400, 400};
    platform::Surface conv{256, 256};
    platform::Surface pal{128, 120};
    ChipMaker cm;
    views::Targets Views() { return {src, conv, pal}; }
    CRes LoadSource(const std::string& path) { return views::LoadSource(cm, path, Views()); }
    CRes LoadPreset(const std::string& path) { return views::LoadPreset(cm, path, Views()); }
    void Render() { views::Render(cm, Views()); }
};

} // namespace testsupport
