#include <algorithm>

#include "convert/pattern_matcher.h"
#include "core/messages.h"
#include "engine/ChipMaker.h"

namespace {

// Entries the source does not have (none loaded, true colour, past 2^bits) are black.
RgbQuad SourceEntry(const DibImage& src, int i)
{
    if (!src.IsValid() || src.BitCount() >= 24 || i >= (1 << src.BitCount())) return RgbQuad{};
    const std::size_t k = static_cast<std::size_t>(i);
    return k < src.ColorTable().size() ? src.ColorTable()[k] : RgbQuad{};
}

void CopyColourTable(const DibImage& src, DibImage& chip)
{
    for (int i = 0; i < 256; ++i) chip.SetTableEntry(i, SourceEntry(src, i));
}

void BlankPatternZero(DibImage& chip)
{
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) chip.SetPixelIndex(x, y, 0);
}

} // namespace

IndexBlock ChipMaker::ReadCell(int cx, int cy) const
{
    if (m_srcImage.BitCount() > 8) return PatternMatcher::ReadBlock(m_srcImage, 8 * cx, 8 * cy);
    IndexBlock cell;
    std::uint8_t row[8];
    for (int y = 0; y < 8; ++y) {
        m_srcImage.ReadIndices(8 * cx, 8 * cy + y, 8, row);
        for (int x = 0; x < 8; ++x) cell[static_cast<std::size_t>(8 * y + x)] = row[x];
    }
    return cell;
}

CRes ChipMaker::BuildBgMap(int startNumber, bool keepPatterns, MismatchSet* mismatchSet, bool matchBlock, CLogFile* log)
{
    if (!keepPatterns) {
        CRes res = PrepareImages();
        if (!res.m_bOK) return res;
    }
    m_convImage.BeginEdit();
    CopyColourTable(m_srcImage, m_convImage);
    BlankPatternZero(m_convImage);
    m_nDefCount = startNumber >= 1 ? startNumber : 1;

    const int mapW = MapWidth();
    const int mapH = MapHeight();
    if (log) {
        log->Printf("画像サイズ　　：(%d, %d)\n", m_srcImage.Width(), m_srcImage.Height());
        log->Printf("BGマップサイズ：(%d, %d)\n", mapW, mapH);
    }
    m_bgMap.assign(static_cast<std::size_t>(mapW) * static_cast<std::size_t>(mapH), BgMapEntry{});

    PatternMatcher matcher(m_convImage, m_nDefCount, matchBlock, m_search);
    const char* failure = nullptr;
    FailurePlace place;
    m_nMixedCells = 0;
    ForEachCellTwoByTwo(mapW, mapH, [&](int cx, int cy) {
        if (failure) return;
        const IndexBlock cell = ReadCell(cx, cy);
        if (MixesPaletteBlocks(cell)) ++m_nMixedCells;
        const PatternMatcher::Outcome out = matcher.MatchCell(cell, cx, cy, mismatchSet, log);
        if (out.failure) {
            failure = out.failure;
            place = FailurePlace{cx, cy, 8 * cx, 8 * cy};
            return;
        }
        m_bgMap[static_cast<std::size_t>(cy) * mapW + cx] = out.entry;
    });
    m_convImage.EndEdit();
    // The matcher counts at most 1024 patterns; a start past that defines none and keeps its number.
    m_nDefCount = std::max(m_nDefCount, matcher.Count());
    // Both failures of a cell name it, so the command line can say where to look.
    if (failure) return CRes::FailureAt(failure, place);

    if (log) {
        log->Printf("定義パターン数：%d\n", m_nDefCount);
        if (m_nDefCount > 256) log->Printf("※最大のBG定義数 256 を超えています。\n");
    }
    if (m_nDefCount > 256) m_warnings.push_back({"patterns-over-256", msg::Format(msg::kWarnOver256, m_nDefCount)});
    if (m_nMixedCells > 0)
        m_warnings.push_back({"mixed-palette-blocks", msg::Format(msg::kWarnMixedBlocks, m_nMixedCells)});
    return CRes::Success();
}
