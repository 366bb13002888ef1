// Speed of the conversion: BG map construction on a busy picture, and a whole save.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/bg_map.h"
#include "engine/ChipMaker.h"
#include "platform/fs.h"
#include "stage_bmp.h"
#include "tests/support/save_to_paths.h"

namespace {

// Must stay a multiple of 8 so that whole cells cover the picture: 512 / 8 gives 64 cells a side.
// Being a multiple of 4 as well, it needs no padding bytes at the end of a BMP row.
constexpr int kSide = 512;
constexpr int kDistinctTiles = 1000; // below the 1023 free slots, so every build succeeds

// A 512x512 8-bit BMP of 4096 cells drawn from 1000 random tiles, each cell flipped at random.
std::string BusySourceBmp()
{
    // The fixed seed gives both search modes the same picture, so their times can be compared.
    std::mt19937 rng(42);
    std::vector<std::vector<std::uint8_t>> tiles(kDistinctTiles, std::vector<std::uint8_t>(64));
    // Each pixel gets a block 0-3 and a lower part 1-15, so the lower four bits are never 0. Draws
    // of 2 and 14 give 16 * 2 + 1 + 14 = 47.
    for (auto& t : tiles)
        for (auto& v : t) v = static_cast<std::uint8_t>(16 * (rng() % 4) + 1 + rng() % 15);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kSide) * kSide);
    for (int cy = 0; cy < kSide / 8; ++cy) {
        for (int cx = 0; cx < kSide / 8; ++cx) {
            const auto& t = tiles[rng() % tiles.size()];
            const int flip = static_cast<int>(rng() % 4);
            // The flip is applied to the tile side only, while the target runs straight through
            // the cell. For cell (2, 1), pixel x = 4, y = 3 lands at (8 + 3) * 512 + 16 + 4 =
            // 5652.
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    pixels[static_cast<std::size_t>((8 * cy + y) * kSide + 8 * cx + x)] =
                        t[static_cast<std::size_t>(8 * FlippedY(flip, y) + FlippedX(flip, x))];
        }
    }
    std::string rows;
    rows.reserve(pixels.size());
    // `EightBitBmp` takes the bottom row first, so row 511 is appended before row 0.
    for (int y = kSide - 1; y >= 0; --y)
        rows.append(reinterpret_cast<const char*>(pixels.data()) + static_cast<std::ptrdiff_t>(y) * kSide, kSide);
    return EightBitBmp(kSide, rows);
}

// A temporary folder for one benchmark call, with a random number in its name to keep runs apart.
// The destructor deletes it with everything in it.
struct BenchDir {
    std::filesystem::path path = std::filesystem::temp_directory_path()
                                 / ("vardune-bench-" + std::to_string(std::random_device{}()));
    BenchDir() { std::filesystem::create_directories(path); }
    ~BenchDir()
    {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string operator/(const char* name) const { return (path / name).string(); }
};

// False (and the benchmark marked as skipped) when the source cannot be loaded.
bool LoadBusySource(ChipMaker& cm, const BenchDir& dir, benchmark::State& state)
{
    const std::string path = dir / "busy.bmp";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the load reads the file.
    std::ofstream(path, std::ios::binary) << BusySourceBmp();
    if (cm.LoadSourceBmp(path).m_bOK) return true;
    state.SkipWithError("source not loaded");
    return false;
}

// Argument 0: the indexed search; 1: the plain scan it must equal.
void BM_BuildBgMap(benchmark::State& state)
{
    BenchDir dir;
    ChipMaker cm;
    if (!LoadBusySource(cm, dir, state)) return;
    // Loading and choosing the search stay outside the loop, because only the loop is timed.
    cm.SetPatternSearch(state.range(0) == 0 ? PatternSearch::Indexed : PatternSearch::PlainScan);
    for (auto _ : state) {
        const CRes r = cm.BuildBgMap({});
        benchmark::DoNotOptimize(r.m_bOK);
    }
    // Shown beside the time, so the pattern counts of the two searches can be compared.
    state.counters["patterns"] = cm.DefCount();
}
BENCHMARK(BM_BuildBgMap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ConvertAndSaveAll(benchmark::State& state)
{
    BenchDir dir;
    ChipMaker cm;
    if (!LoadBusySource(cm, dir, state)) return;
    for (auto _ : state) {
        // A fresh set and log for each pass, so no pass starts with what an earlier one collected.
        MismatchSet set;
        platform::AtomicFile logFile;
        CLogFile log;
        log.Attach(&logFile);
        log.Enable();
        bool ok = logFile.Open(dir / "o.log");
        // Each step runs only while `ok` holds, so the first failure skips the rest of this pass.
        ok = ok && cm.BuildBgMap({.mismatchSet = &set, .log = &log}).m_bOK;
        ok =
            ok
            && testsupport::SaveChipAndMap(cm, dir / "o.bmp", dir / "o.mdt", dir / "o.pwm", dir / "o_pworld.csv").m_bOK;
        ok = ok && testsupport::MakeCodeImage(cm, dir / "o_code.bmp", &set, &log).m_bOK;
        ok = ok && testsupport::SaveDefinitionImage(cm, dir / "o_def.bmp").m_bOK;
        // Committed last, because the build and the code image are both handed this log.
        ok = ok && logFile.Commit();
        if (!ok) state.SkipWithError("conversion failed");
    }
}
BENCHMARK(BM_ConvertAndSaveAll)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
