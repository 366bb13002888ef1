#include "core/ChipMaker.h"
#include "core/messages.h"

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
    m_nDefCount = startNumber >= 1 ? startNumber : 1;

    const int mapW = MapWidth();
    const int mapH = MapHeight();
    if (log) {
        log->Printf("画像サイズ　　：(%d, %d)\n", m_srcImage.Width(), m_srcImage.Height());
        log->Printf("BGマップサイズ：(%d, %d)\n", mapW, mapH);
    }
    m_bgMap.assign(static_cast<std::size_t>(mapW) * static_cast<std::size_t>(mapH), BgMapEntry{});

    CRes failure;
    for (int y0 = 0; y0 < mapH && failure.m_bOK; y0 += 2) {
        for (int x0 = 0; x0 < mapW && failure.m_bOK; x0 += 2) {
            // Top-left, bottom-left, top-right, bottom-right: the order slots are filled in.
            for (int k = 0; k < 4; ++k) {
                const int cx = x0 + k / 2;
                const int cy = y0 + k % 2;
                if (cx >= mapW || cy >= mapH) continue;
                const BgMapEntry e = MatchCell(cx, cy, mismatchSet, matchBlock, log);
                if (e.status() != 0) {
                    failure = CRes::FailureAt(msg::kTooManyPatterns, FailurePlace{cx, cy, 8 * cx, 8 * cy});
                    break;
                }
                m_bgMap[static_cast<std::size_t>(cy) * mapW + cx] = e;
            }
        }
    }
    m_convImage.EndEdit();
    if (!failure.m_bOK) return failure;

    if (log) {
        log->Printf("定義パターン数：%d\n", m_nDefCount);
        if (m_nDefCount > 256) log->Printf("※最大のBG定義数 256 を超えています。\n");
    }
    return CRes::Success();
}
