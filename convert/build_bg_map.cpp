/*
 * Builds the BG map by looking for each source cell among the patterns already held in the chip
 * image; a cell with no fit becomes a new pattern there. Colours and the blank pattern 0 are put
 * in before the first search. Later cells search what earlier ones defined, so the 2x2 visiting
 * order decides the pattern numbers, and the chip image, m_nDefCount and the index must stay in
 * step.
 */
#include <optional>

#include "core/ChipMaker.h"
#include "convert/pattern_index.h"

namespace {

// Entries the source does not have (none loaded, true colour, past 2^bits) are black.
RgbQuad SourceEntry(const DibImage& src, int i)
{
    if (!src.m_bValid || src.BitCount() >= 24 || i >= (1 << src.BitCount())) return RgbQuad{};
    const std::size_t k = static_cast<std::size_t>(i);
    return k < src.m_colorTable.size() ? src.m_colorTable[k] : RgbQuad{};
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

CRes ChipMaker::BuildBgMap(int startNumber, bool keepPatterns, MismatchSet* mismatchSet, bool matchBlock,
                           CLogFile* log)
{
    if (!keepPatterns) {
        CRes res = PrepareImages();
        if (!res.m_bOK) return res;
    }
    m_convImage.BeginEdit();
    CopyColourTable(m_srcImage, m_convImage);
    BlankPatternZero(m_convImage);
    // Pattern 0 stays reserved as the blank, so a start of 0 or less becomes 1. With a start of 5,
    // patterns 0 to 4 are searched and count as defined.
    m_nDefCount = startNumber >= 1 ? startNumber : 1;

    const int mapW = MapWidth();
    const int mapH = MapHeight();
    if (log) {
        log->Printf("画像サイズ　　：(%d, %d)\n", m_srcImage.Width(), m_srcImage.Height());
        log->Printf("BGマップサイズ：(%d, %d)\n", mapW, mapH);
    }
    m_bgMap.assign(static_cast<std::size_t>(mapW) * static_cast<std::size_t>(mapH), BgMapEntry{});

    // The index is the product's search; the plain scan stays as the reference it must equal.
    std::optional<PatternIndex> index;
    if (m_search == PatternSearch::Indexed) {
        index.emplace(matchBlock);
        for (int n = 0; n < m_nDefCount; ++n) index->Add(n, ReadPattern(n));
    }

    const char* failure = nullptr;
    ForEachCellTwoByTwo(mapW, mapH, [&](int cx, int cy) {
        // The walk is not cut short on failure; the remaining cells just return here, which keeps
        // the first message.
        if (failure) return;
        const IndexBlock cell = ReadCell(cx, cy);
        BgMapEntry e = BgMapEntry::NoFit();
        if (index) {
            if (const auto fit = index->Find(cell)) e = FitOf(cell, fit->n, fit->flip);
        } else {
            e = ScanPatterns(cell, matchBlock);
        }
        if (e.status() != 0) {
            const CellOutcome defined = DefinePattern(cx, cy, cell, mismatchSet, log);
            if (defined.failure) {
                failure = defined.failure;
                return;
            }
            e = defined.entry;
            // Without this the index would miss the new pattern, and its result would part from
            // ScanPatterns.
            if (index) index->Add(m_nDefCount - 1, ReadPattern(m_nDefCount - 1));
        }
        m_bgMap[static_cast<std::size_t>(cy) * mapW + cx] = e;
    });
    // Comes before the failure return so that the edit is closed on both paths.
    m_convImage.EndEdit();
    if (failure) return CRes::Failure(failure);

    if (log) {
        log->Printf("定義パターン数：%d\n", m_nDefCount);
        if (m_nDefCount > 256) log->Printf("※最大のBG定義数 256 を超えています。\n");
    }
    return CRes::Success();
}
