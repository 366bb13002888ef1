#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/CRes.h"
#include "core/DibImage.h"
#include "core/LogFile.h"
#include "convert/pattern_index.h"
#include "platform/byte_sink.h"

// One BG map cell: flip (bits 0-1), status (2-3), palBlock (4-7), code (8-15).
struct BgMapEntry {
    std::uint32_t value = 0;

    int flip() const { return static_cast<int>(value & 3u); }
    int status() const { return static_cast<int>((value >> 2) & 3u); }
    int palBlock() const { return static_cast<int>((value >> 4) & 0xFu); }
    int code() const { return static_cast<int>((value >> 8) & 0xFFu); }

    static BgMapEntry Make(int flip, int status, int palBlock, int code)
    {
        return BgMapEntry{(static_cast<std::uint32_t>(flip) & 3u) | ((static_cast<std::uint32_t>(status) & 3u) << 2)
                          | ((static_cast<std::uint32_t>(palBlock) & 0xFu) << 4)
                          | ((static_cast<std::uint32_t>(code) & 0xFFu) << 8)};
    }
    static BgMapEntry NoFit() { return Make(0, 1, 0, 0); }
    bool operator==(const BgMapEntry&) const = default;
};

// Pattern numbers whose defining cell mixed palette blocks; lives for one convert run.
using MismatchSet = std::set<int>;

inline constexpr int kMaxPatterns = 1024;

// The code image (twice the source's size, 24-bit) must fit BMP's 32-bit size fields.
inline constexpr std::uint64_t kMaxCodeImageBytes = 0xFFFFFFFFull;
bool CodeImageFits(int width, int height);

// Slot origin of pattern n: 2x2 groups (TL, BL, TR, BR), sixteen groups across.
struct SlotOrigin {
    int x;
    int y;
};
inline SlotOrigin PatternSlot(int n)
{
    const int g = n / 4;
    const int k = n % 4;
    return {8 * (2 * (g % 16) + k / 2), 8 * (2 * (n / 64) + k % 2)};
}

// Visits the cells of a mapW x mapH map in 2x2 blocks, block rows from the top, each
// block's cells top-left, bottom-left, top-right, bottom-right: the order in which new
// patterns are numbered and first uses of a code are found. Cells past an odd edge are skipped.
template <class Visit>
void ForEachCellTwoByTwo(int mapW, int mapH, Visit&& visit)
{
    for (int y0 = 0; y0 < mapH; y0 += 2)
        for (int x0 = 0; x0 < mapW; x0 += 2)
            for (int k = 0; k < 4; ++k) {
                const int cx = x0 + k / 2;
                const int cy = y0 + k % 2;
                if (cx < mapW && cy < mapH) visit(cx, cy);
            }
}

// How a build finds the pattern a cell shows. Both give the same result; the scan is the
// plain reference, the index the fast search every caller uses.
enum class PatternSearch { Indexed, PlainScan };

// The five files of the save step, each a sink the caller opened.
struct MapSinks {
    platform::ByteSink& chip;
    platform::ByteSink& mask;
    platform::ByteSink& mdt;
    platform::ByteSink& pwm;
    platform::ByteSink& csv;
};

// The conversion engine: pictures, pattern count, BG map and footing tables.
class ChipMaker {
public:
    ChipMaker() = default;
    virtual ~ChipMaker();
    ChipMaker(const ChipMaker&) = delete;
    ChipMaker& operator=(const ChipMaker&) = delete;

    // State and loading
    void Init();
    void Reset();
    CRes LoadSourceBmp(const std::string& path);
    CRes LoadPresetBmp(const std::string& path);
    CRes PrepareImages();
    std::string GetInfoText() const;
    std::string GetStatusText() const;

    // Footing CSV
    CRes LoadFootingCsv(const std::string& path, CLogFile* log);
    // The reading of LoadFootingCsv over bytes already in memory; writes nothing but the log.
    CRes ParseFootingCsv(std::string_view bytes, CLogFile* log);
    void ClearFooting();

    // Cell matching and BG map
    BgMapEntry ComparePattern(int px, int py, int n, bool matchBlock) const;
    BgMapEntry MatchCell(int cx, int cy, MismatchSet* mismatchSet, bool matchBlock, CLogFile* log);
    void SetPatternSearch(PatternSearch search) { m_search = search; }
    CRes BuildBgMap(int startNumber, bool keepPatterns, MismatchSet* mismatchSet, bool matchBlock, CLogFile* log);

    // Code image and code counts; the counts are logged even when the picture fails.
    CRes MakeCodeImage(platform::ByteSink& out, const MismatchSet* mismatchSet, CLogFile* log);

    // Output files
    CRes SaveChipAndMap(const MapSinks& sinks);
    CRes SaveDefinitionImage(platform::ByteSink& out);

    // The same writers by file name, each committing its own files when complete.
    CRes MakeCodeImage(const std::string& path, const MismatchSet* mismatchSet, CLogFile* log);
    CRes SaveChipAndMap(const std::string& chipPath, const std::string& mdtPath, const std::string& pwmPath,
                        const std::string& csvPath);
    CRes SaveDefinitionImage(const std::string& defPath);

    int MapWidth() const { return m_srcImage.Width() / 8; }
    int MapHeight() const { return m_srcImage.Height() / 8; }

    DibImage m_srcImage;
    DibImage m_convImage;
    int m_nDefCount = 0;
    std::vector<BgMapEntry> m_bgMap;
    std::unordered_map<int, int> m_footingMap;
    std::array<std::vector<int>, 256> m_footingKeys;
    // Warnings of the reads so far (inputs read as they stand, but maybe not as meant);
    // the dialog passes them on and clears them.
    std::vector<std::string> m_warnings;

private:
    // A cell's entry, or the failure text when a new pattern cannot be defined.
    struct CellOutcome {
        BgMapEntry entry;
        const char* failure = nullptr;
    };
    IndexBlock ReadCell(int cx, int cy) const;
    IndexBlock ReadPattern(int n) const;
    BgMapEntry ScanPatterns(const IndexBlock& cell, bool matchBlock) const;
    static BgMapEntry FitOf(const IndexBlock& cell, int n, int flip);
    CellOutcome DefinePattern(int cx, int cy, const IndexBlock& cell, MismatchSet* mismatchSet, CLogFile* log);

    PatternSearch m_search = PatternSearch::Indexed;
};

// Colours as 0x00RRGGBB, the form the annotated pictures and surfaces use.
inline constexpr std::uint32_t kRed = 0xFF0000;
inline constexpr std::uint32_t kBlue = 0x0000FF;
