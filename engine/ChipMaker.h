#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "convert/pattern_matcher.h"
#include "core/CRes.h"
#include "core/LogFile.h"
#include "core/bg_map.h"
#include "core/warning.h"
#include "output/save_chip_and_map.h"
#include "picture/DibImage.h"
#include "picture/palette_map.h"
#include "platform/byte_sink.h"

// The code image (twice the source's size, 24-bit) must fit BMP's 32-bit size fields.
inline constexpr std::uint64_t kMaxCodeImageBytes = 0xFFFFFFFFull;
bool CodeImageFits(int width, int height);

// Bytes a build of a mapW x mapH map holds at once: the map and a piece of cells' facts.
std::uint64_t BuildWorkingBytes(int mapW, int mapH);

// How a BG map is built: the first pattern number, whether the chip image keeps the
// patterns it holds (a preset) and whether cells match only within their palette block;
// and where the build reports (either may be null): the patterns defined from cells
// that mixed palette blocks, and the log.
struct BgMapOptions {
    int startNumber = 0;
    bool keepPatterns = false;
    bool matchBlock = false;
    MismatchSet* mismatchSet = nullptr;
    CLogFile* log = nullptr;
    // Each cell's whole pattern number (CellPatterns), 2 bytes a cell, for whoever tells
    // the cells; a run that tells none is spared them.
    bool cellPatterns = true;
};

// The conversion engine: pictures, pattern count, BG map and footing tables.
class ChipMaker {
public:
    ChipMaker() = default;
    ChipMaker(const ChipMaker&) = delete;
    ChipMaker& operator=(const ChipMaker&) = delete;

    // State and loading
    void Init();
    void Reset();
    CRes LoadSourceBmp(const std::string& path);
    CRes LoadPresetBmp(const std::string& path);
    // The palette truecolour sources and presets are read through (exact colours to their
    // indices); without one they are refused. Indexed pictures are read as they are.
    void SetPalette(std::optional<PaletteMap> palette) { m_palette = std::move(palette); }
    const std::optional<PaletteMap>& Palette() const { return m_palette; }
    CRes PrepareImages();
    std::string GetInfoText() const;
    std::string GetStatusText() const;

    // Footing CSV: read into the footing tables; an empty path clears them.
    CRes LoadFootingCsv(const std::string& path, CLogFile* log);

    void SetPatternSearch(PatternSearch search) { m_search = search; }
    CRes BuildBgMap(const BgMapOptions& options);

    // Code image and code counts; the counts are logged even when the picture fails.
    CRes MakeCodeImage(platform::ByteSink& out, const MismatchSet* mismatchSet, CLogFile* log);
    // The code counts alone, for a run that leaves the code image out.
    void LogCodeCounts(CLogFile& log) const;

    // Bytes a conversion of the loaded source holds at once beside its files: the pictures,
    // the build's map and cell facts, and (codeImage) the code image's marks and bands.
    std::uint64_t PlannedWorkingBytes(bool codeImage) const;
    // The failure of a step whose own blocks would pass kMaxWorkingBytes, said before any
    // of them is allocated: the build, and (codeImage) the code image too.
    CRes CheckWorkingMemory(bool codeImage) const;

    // Output files
    CRes SaveChipAndMap(const MapSinks& sinks);
    CRes SaveDefinitionImage(platform::ByteSink& out);

    int MapWidth() const { return m_srcImage.Width() / 8; }
    int MapHeight() const { return m_srcImage.Height() / 8; }

    const DibImage& Source() const { return m_srcImage; }
    const DibImage& Chip() const { return m_convImage; }
    int DefCount() const { return m_nDefCount; }
    // The first number the last build could define: the numbers below it were kept
    // (pattern 0 and, with a preset, the preset's); DefCount is the next free one.
    int FirstNewPattern() const { return m_nFirstNew; }
    // Row-major, MapWidth() x MapHeight(); empty before the first build.
    const std::vector<BgMapEntry>& BgMap() const { return m_bgMap; }
    // Each cell's whole pattern number (the map keeps only its low 8 bits), as BgMap; empty
    // before a build and after a failed one.
    const std::vector<std::uint16_t>& CellPatterns() const { return m_cellPatterns; }
    // Footing key -> footing code; and per code, its keys in the order the CSV gave them.
    const std::unordered_map<int, int>& FootingMap() const { return m_footingMap; }
    const std::array<std::vector<int>, 256>& FootingKeys() const { return m_footingKeys; }
    // Warnings of the reads so far (inputs read as they stand, but maybe not as meant),
    // handed over once.
    std::vector<Warning> TakeWarnings() { return std::exchange(m_warnings, {}); }
    // Cells of the last build whose pixels lie in more than one palette block.
    int MixedCells() const { return m_nMixedCells; }
    // Those cells in reading order.
    const std::vector<CellAt>& MixedCellList() const { return m_mixedCells; }
    // The last source refused was truecolour and no palette was given to read it through.
    bool SourceNeedsPalette() const { return m_bSourceNeedsPalette && !m_palette; }

private:
    IndexBlock ReadCell(int cx, int cy) const;
    // A source or preset, through the palette when there is one; refusals release it.
    CRes ReadInput(DibImage& image, const std::string& path, bool preset);

    DibImage m_srcImage;
    DibImage m_convImage;
    // The next free pattern number, which is also how many patterns the chip image holds.
    int m_nDefCount = 0;
    int m_nFirstNew = 0;
    std::vector<BgMapEntry> m_bgMap;
    std::vector<std::uint16_t> m_cellPatterns;
    std::unordered_map<int, int> m_footingMap;
    std::array<std::vector<int>, 256> m_footingKeys;
    std::vector<Warning> m_warnings;
    int m_nMixedCells = 0;
    bool m_bSourceNeedsPalette = false;
    std::vector<CellAt> m_mixedCells;
    PatternSearch m_search = PatternSearch::Indexed;
    std::optional<PaletteMap> m_palette;
};
