// The stage benchmark's measuring tool, driven by bench/run:
//   stage_tool make SIDE FILE [TILES]  a SIDE x SIDE 8-bit stage of TILES (1000) random tiles
//   stage_tool make WxH FILE [TILES]   the same, W x H (a picture of any shape)
//   stage_tool build FILE plain|indexed  seconds of one BG map construction
//   stage_tool preview FILE            seconds of the load road's preview (load, build, views)
//   stage_tool floor FILE DIR BYTES    seconds to read FILE once and write BYTES into DIR with fsync
//   stage_tool pngs FILE INDEXED RGB   the stage as an indexed PNG and as a truecolour one
//   stage_tool time OUT COMMAND...     runs COMMAND; OUT gets its wall, user and system seconds
//                                      (to the microsecond) and its peak resident KiB
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "app/views.h"
#include "core/bg_map.h"
#include "engine/ChipMaker.h"
#include "picture/png_format.h"
#include "platform/fs.h"
#include "platform/surface.h"
#include "stage_bmp.h"

namespace {

// Every cell one of `distinctTiles` random tiles (lower bits 1-15, so no two meet by chance), with a
// random flip and a random palette block.
std::string StageBmp(int width, int height, int distinctTiles)
{
    std::mt19937 rng(42);
    std::vector<std::vector<std::uint8_t>> tiles(static_cast<std::size_t>(distinctTiles),
                                                 std::vector<std::uint8_t>(64));
    for (auto& t : tiles)
        for (auto& v : t) v = static_cast<std::uint8_t>(1 + rng() % 15);
    const std::size_t rowBytes = (static_cast<std::size_t>(width) + 3) / 4 * 4;
    std::string rows(rowBytes * static_cast<std::size_t>(height), '\0');
    for (int cy = 0; cy < height / 8; ++cy) {
        for (int cx = 0; cx < width / 8; ++cx) {
            const auto& t = tiles[rng() % tiles.size()];
            const int flip = static_cast<int>(rng() % 4);
            const int block = static_cast<int>(rng() % 16);
            for (int y = 0; y < 8; ++y) {
                char* row = rows.data() + rowBytes * static_cast<std::size_t>(height - 1 - (8 * cy + y));
                for (int x = 0; x < 8; ++x) {
                    const int v = t[static_cast<std::size_t>(8 * FlippedY(flip, y) + FlippedX(flip, x))];
                    row[8 * cx + x] = static_cast<char>(IndexOf(block, v));
                }
            }
        }
    }
    return EightBitBmp(width, height, rows);
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

int Fail(const char* what)
{
    std::fprintf(stderr, "stage_tool: %s\n", what);
    return 1;
}

// SIDE or WxH.
int Make(const std::string& size, const std::string& path, int tiles)
{
    if (tiles < 1) return Fail("bad tile count");
    char* end = nullptr;
    const long w = std::strtol(size.c_str(), &end, 10);
    const long h = *end == 'x' ? std::strtol(end + 1, nullptr, 10) : w;
    if (w <= 0 || h <= 0 || w > (1L << 30) || h > (1L << 30)) return Fail("bad stage size");
    platform::AtomicFile out;
    return out.Open(path) && out.Write(StageBmp(static_cast<int>(w), static_cast<int>(h), tiles)) && out.Commit()
               ? 0
               : Fail("cannot write the stage");
}

int Build(const std::string& path, bool plain)
{
    ChipMaker cm;
    if (!cm.LoadSourceBmp(path).m_bOK) return Fail("cannot load the stage");
    cm.SetPatternSearch(plain ? PatternSearch::PlainScan : PatternSearch::Indexed);
    const auto start = std::chrono::steady_clock::now();
    const CRes res = cm.BuildBgMap({});
    const double s = Seconds(start);
    if (!res.m_bOK) return Fail("build failed");
    std::printf("%.4f %d\n", s, cm.DefCount());
    return 0;
}

// What "読み込み" does before the window shows the result: the views painted once at Fit
// in the window's smallest view sizes.
int Preview(const std::string& path)
{
    ChipMaker cm;
    views::Panes panes;
    const auto start = std::chrono::steady_clock::now();
    if (!views::LoadSource(cm, path, panes).m_bOK) return Fail("cannot load the stage");
    if (!cm.BuildBgMap({}).m_bOK) return Fail("build failed");
    const struct {
        views::View view;
        int w, h;
    } shown[] = {{views::View::Source, 400, 400}, {views::View::Chip, 256, 256}, {views::View::Palette, 128, 128}};
    for (const auto& v : shown) {
        views::Pane& pane = views::PaneOf(panes, v.view);
        pane.LayOut(cm, v.view, v.w, v.h);
        pane.Paint(cm, v.view, {0, 0, v.w, v.h});
    }
    std::printf("%.4f\n", Seconds(start));
    return 0;
}

// The least any converter must do: read the source once and put as many bytes on disk.
int Floor(const std::string& source, const std::string& dir, std::uint64_t bytes)
{
    const auto start = std::chrono::steady_clock::now();
    std::string in;
    if (!platform::ReadFileBytes(source, in, std::uint64_t{1} << 32)) return Fail("cannot read the source");
    const std::string path = dir + "/io-floor.bin";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return Fail("cannot write into the folder");
    std::vector<char> chunk(std::size_t{4} << 20, 'x');
    for (std::uint64_t left = bytes; left > 0;) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk.size()));
        if (::write(fd, chunk.data(), n) != static_cast<ssize_t>(n)) return Fail("write failed");
        left -= n;
    }
    ::fsync(fd);
    ::close(fd);
    const double s = Seconds(start);
    ::unlink(path.c_str());
    std::printf("%.4f\n", s);
    return 0;
}

int WritePng(const PngPicture& picture, const std::string& path)
{
    const std::string bytes = EncodePng(picture);
    platform::AtomicFile out;
    return !bytes.empty() && out.Open(path) && out.Write(bytes) && out.Commit() ? 0 : Fail("cannot write a PNG");
}

// The same pixels twice: indexed with the stage's table, and as RGB colours, which a
// convert reads through a palette (the indexed PNG's table).
int Pngs(const std::string& stage, const std::string& indexedPath, const std::string& rgbPath)
{
    DibImage src;
    if (src.ReadPicture(stage) != PictureRead::Ok || src.BitCount() != 8) return Fail("cannot read the stage");
    const auto w = static_cast<std::uint32_t>(src.Width());
    const auto h = static_cast<std::uint32_t>(src.Height());
    PngPicture indexed{.width = w, .height = h, .palette = src.ColorTable()};
    PngPicture rgb{.width = w, .height = h, .colourType = 2};
    indexed.rows.resize(static_cast<std::size_t>(w) * h);
    rgb.rows.resize(3 * indexed.rows.size());
    for (std::uint32_t y = 0; y < h; ++y) {
        std::uint8_t* row = indexed.rows.data() + static_cast<std::size_t>(y) * w;
        src.ReadIndices(0, static_cast<int>(y), static_cast<int>(w), row);
        for (std::uint32_t x = 0; x < w; ++x) {
            const RgbQuad q = src.ColorTable()[row[x]];
            std::uint8_t* p = rgb.rows.data() + 3 * (static_cast<std::size_t>(y) * w + x);
            p[0] = q.rgbRed;
            p[1] = q.rgbGreen;
            p[2] = q.rgbBlue;
        }
    }
    return WritePng(indexed, indexedPath) != 0 ? 1 : WritePng(rgb, rgbPath);
}

// GNU time gives hundredths of a second, too coarse for the ratios of commands that take a
// tenth; wait4 gives the same peak and the times to the microsecond.
int Time(const std::string& outPath, char** command)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) return Fail("fork failed");
    if (child == 0) {
        execvp(command[0], command);
        std::perror(command[0]);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) return Fail("wait4 failed");
    const double wall = Seconds(start);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    std::FILE* out = std::fopen(outPath.c_str(), "w");
    if (!out) return Fail("cannot write the times");
    std::fprintf(out, "%.6f %.6f %.6f %ld\n", wall, seconds(usage.ru_utime), seconds(usage.ru_stime), usage.ru_maxrss);
    std::fclose(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> a(argv + 1, argv + argc);
    if (a.size() >= 3 && a[0] == "time") return Time(a[1], argv + 3);
    if ((a.size() == 3 || a.size() == 4) && a[0] == "make")
        return Make(a[1], a[2], a.size() == 4 ? std::atoi(a[3].c_str()) : 1000);
    if (a.size() == 3 && a[0] == "build") return Build(a[1], a[2] == "plain");
    if (a.size() == 2 && a[0] == "preview") return Preview(a[1]);
    if (a.size() == 4 && a[0] == "floor") return Floor(a[1], a[2], std::strtoull(a[3].c_str(), nullptr, 10));
    if (a.size() == 4 && a[0] == "pngs") return Pngs(a[1], a[2], a[3]);
    return Fail(
        "usage: make SIDE|WxH FILE [TILES] | build FILE plain|indexed | preview FILE | floor FILE DIR BYTES | pngs "
        "FILE INDEXED RGB | time OUT COMMAND...");
}
