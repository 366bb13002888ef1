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

namespace platform { struct Surface; }

// Client rectangle of a view (left and top are 0).
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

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

// The conversion engine: pictures, pattern count, BG map and footing tables.
class ChipMaker {
public:
    ChipMaker() = default;
    virtual ~ChipMaker();
    ChipMaker(const ChipMaker&) = delete;
    ChipMaker& operator=(const ChipMaker&) = delete;

    // State and loading
    CRes Init(platform::Surface* src, platform::Surface* conv, platform::Surface* pal, const Rect& rcSrc,
              const Rect& rcConv, const Rect& rcPal);
    CRes Reset();
    CRes LoadSourceBmp(const std::string& path);
    CRes LoadPresetBmp(const std::string& path);
    CRes PrepareImages();
    std::string GetInfoText() const;
    std::string GetStatusText() const;

    // Views
    CRes Redraw();

    // Footing CSV
    CRes LoadFootingCsv(const std::string& path, CLogFile* log);
    // The reading of LoadFootingCsv over bytes already in memory; writes nothing but the log.
    CRes ParseFootingCsv(std::string_view bytes, CLogFile* log);
    void ClearFooting();

    // Cell matching and BG map
    BgMapEntry ComparePattern(int px, int py, int n, bool matchBlock) const;
    BgMapEntry MatchCell(int cx, int cy, MismatchSet* mismatchSet, bool matchBlock, CLogFile* log);
    CRes BuildBgMap(int startNumber, bool keepPatterns, MismatchSet* mismatchSet, bool matchBlock, CLogFile* log);

    // Code image and code counts
    CRes MakeCodeImage(const std::string& path, const MismatchSet* mismatchSet, CLogFile* log);
    CRes DrawCodeCell(int cx, int cy, int mapW, int mapH, DibImage& picture, std::uint32_t repeatColour,
                      std::uint32_t firstColour, std::map<int, int>& codeCounts) const;

    // Output files
    CRes SaveChipAndMap(const std::string& chipPath, const std::string& mdtPath, const std::string& pwmPath,
                        const std::string& csvPath);
    CRes SaveDefinitionImage(const std::string& defPath);
    CRes DrawPatternNumber(int n, int cx, int cy, DibImage& picture, std::uint32_t colour) const;

    // Footing code of a cell: the value under its key, 0 when absent.
    int FootingCodeOf(BgMapEntry e) const;
    int MapWidth() const { return m_srcImage.Width() / 8; }
    int MapHeight() const { return m_srcImage.Height() / 8; }

    platform::Surface* m_pSrcDC = nullptr;
    platform::Surface* m_pConvDC = nullptr;
    platform::Surface* m_pPalDC = nullptr;
    Rect m_rcSrc;
    Rect m_rcConv;
    Rect m_rcPal;
    DibImage m_srcImage;
    DibImage m_convImage;
    DibImage m_palImage;
    int m_nDefCount = 0;
    std::vector<BgMapEntry> m_bgMap;
    std::unordered_map<int, int> m_footingMap;
    std::array<std::vector<int>, 256> m_footingKeys;
    // Warnings of the reads so far (inputs read as they stand, but maybe not as meant);
    // the dialog passes them on and clears them.
    std::vector<std::string> m_warnings;
};

// Colours as 0x00RRGGBB, the form the annotated pictures and surfaces use.
inline constexpr std::uint32_t kRed = 0xFF0000;
inline constexpr std::uint32_t kBlue = 0x0000FF;
