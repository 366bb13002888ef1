// Draws the three examples and the harbour's footing CSV:
//   cove/cove.bmp                   4 bits, one palette
//   harbour/stage1.bmp, stage2.bmp  8 bits, palette blocks; stage 2 is converted with
//   harbour/background.csv          stage 1's chip image as preset and offset 080
// Usage: make_examples [EXAMPLES_DIR]   (default: the current folder)
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "engine/ChipMaker.h"
#include "examples/footing.h"
#include "examples/scenes.h"

namespace {

// Each picture is drawn and written to disk before it is converted, because Convert reads BMP
// files and not canvases. Both harbour conversions add to one kinds map, which becomes the CSV
// only after the second has succeeded. The first step that fails ends the run with exit status 1,
// and pictures written before it stay on disk.
constexpr int kStage2Offset = 0x080; // scripts/examples.sh converts stage 2 with the same

// Returns the exit status, so main can report and leave in one return statement.
int Fail(const std::string& what)
{
    std::fprintf(stderr, "make_examples: %s\n", what.c_str());
    return 1;
}

// An empty preset path means no preset: loading is skipped and keepPatterns is false. Stage 1 thus
// builds from number 0, while stage 2 builds from 0x080 (128) with the preset's patterns kept.
bool Convert(ChipMaker& maker, const std::string& source, const std::string& preset, int offset)
{
    maker.Init();
    if (!maker.LoadSourceBmp(source).m_bOK) return false;
    if (!preset.empty() && !maker.LoadPresetBmp(preset).m_bOK) return false;
    return maker.BuildBgMap({.startNumber = offset, .keepPatterns = !preset.empty()}).m_bOK;
}

} // namespace

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    const fs::path dir = argc > 1 ? argv[1] : ".";
    // Folder errors are not tested here; a folder that could not be made shows up as a failed
    // write below. Folders that already exist are no error.
    std::error_code ec;
    fs::create_directories(dir / "cove", ec);
    fs::create_directories(dir / "harbour", ec);

    const std::string cove = dir / "cove" / "cove.bmp";
    if (!art::WriteBmp(scenes::Cove(), 4, scenes::CovePalette(), cove)) return Fail("cannot write " + cove);

    const std::string stage1 = dir / "harbour" / "stage1.bmp";
    const std::string stage2 = dir / "harbour" / "stage2.bmp";
    const std::string chip1 = dir / "harbour" / "stage1_chip.tmp.bmp";
    const std::string csv = dir / "harbour" / "background.csv";
    const art::Canvas s1 = scenes::HarbourStage1();
    const art::Canvas s2 = scenes::HarbourStage2();
    if (!art::WriteBmp(s1, 8, scenes::HarbourPalette(), stage1)) return Fail("cannot write " + stage1);
    if (!art::WriteBmp(s2, 8, scenes::HarbourPalette(), stage2)) return Fail("cannot write " + stage2);

    std::map<int, int> kinds;
    ChipMaker first;
    if (!Convert(first, stage1, "", 0)) return Fail("cannot convert " + stage1);
    // Collect returns an error text, empty on success.
    if (std::string e = footing::Collect(first, s1, kinds); !e.empty()) return Fail("stage 1 " + e);
    // Convert takes its preset as a path, so stage 1's chip image passes through a temporary file.
    if (!first.Chip().WriteBmp(chip1)) return Fail("cannot write " + chip1);
    ChipMaker second;
    const bool converted = Convert(second, stage2, chip1, kStage2Offset);
    // Removed before the result is tested, so a failed conversion does not leave it behind.
    fs::remove(chip1, ec);
    if (!converted) return Fail("cannot convert " + stage2);
    if (std::string e = footing::Collect(second, s2, kinds); !e.empty()) return Fail("stage 2 " + e);
    if (!footing::WriteCsv(kinds, csv)) return Fail("cannot write " + csv);

    std::printf("stage 1: %d patterns, stage 2: %d (from %03X)\n", first.DefCount(), second.DefCount(), kStage2Offset);
    return 0;
}
