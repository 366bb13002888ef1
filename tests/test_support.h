#pragma once
// Small fixtures for the picture and engine-state tests: temp folders and BMP files made in code.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/views.h"
#include "bmp_builder.h"
#include "engine/ChipMaker.h"
#include "picture/bmp_format.h"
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
        path_ = std::filesystem::temp_directory_path()
                / ("vardune-test-" + std::to_string(rd()) + std::to_string(rd()));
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

// Every entry of a folder by name, with its bytes ("<dir>" for a folder).
using Snapshot = std::map<std::string, std::string>;

inline Snapshot Snap(const std::string& folder)
{
    Snapshot s;
    for (const auto& e : std::filesystem::directory_iterator(U8Path(folder)))
        s[Utf8(e.path().filename())] = e.is_regular_file() ? ReadAll(Utf8(e.path())) : "<dir>";
    return s;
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
    WriteAll(path, bmptest::PlainBmp(w, h, bits, pixels, colours, clrUsed));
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

// A view's whole picture at 1:1, as a window painting all of it at that zoom shows it.
inline platform::Surface ShownView(const ChipMaker& cm, views::View v)
{
    const views::Picture p = views::PictureOf(cm, v);
    return views::Render(p, {1, 1}, {0, 0, p.width, p.height});
}

// An engine with the window's view panes, loaded as the window loads.
struct ViewedEngine {
    ChipMaker cm;
    views::Panes panes;
    CRes LoadSource(const std::string& path) { return views::LoadSource(cm, path, panes); }
    CRes LoadPreset(const std::string& path) { return views::LoadPreset(cm, path, panes); }
    platform::Surface Shown(views::View v) const { return ShownView(cm, v); }
};

} // namespace testsupport
