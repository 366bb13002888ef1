#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "convert/pattern_matcher.h"
#include "engine/ChipMaker.h"
#include "text/messages.h"

namespace {

bool ReadsBefore(const CellAt& a, const CellAt& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; }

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

// About this many cells a piece: its facts stay near 650 KiB.
constexpr int kPieceCells = 8192;

// The map cut into pieces of whole 2x2 rows, in ForEachCellTwoByTwo's order: several row
// pairs of a narrow map, or a part of one row pair of a wide one, so a piece's facts never
// grow with the map's width.
class StudyCut {
public:
    StudyCut(int mapW, int mapH) : m_w(mapW), m_h(mapH)
    {
        if (2 * mapW > kPieceCells) m_colsPer = kPieceCells / 2;
        else m_pairsPer = std::max(1, kPieceCells / (2 * std::max(mapW, 1)));
        m_colPieces = m_colsPer > 0 ? (mapW + m_colsPer - 1) / m_colsPer : 1;
    }
    int Count() const
    {
        const int pairs = (m_h + 1) / 2;
        return m_colPieces > 1 ? pairs * m_colPieces : (pairs + m_pairsPer - 1) / m_pairsPer;
    }
    template <class Visit>
    void EachCell(int piece, const Visit& visit) const
    {
        int x0 = 0, y0 = 2 * m_pairsPer * piece, cols = m_w;
        if (m_colPieces > 1) {
            x0 = piece % m_colPieces * m_colsPer;
            y0 = 2 * (piece / m_colPieces);
            cols = std::min(m_colsPer, m_w - x0);
        }
        const int rows = std::min(2 * m_pairsPer, m_h - y0);
        ForEachCellTwoByTwo(cols, rows, [&](int cx, int cy) { visit(x0 + cx, y0 + cy); });
    }

private:
    int m_w, m_h;
    int m_pairsPer = 1;
    int m_colsPer = m_w;
    int m_colPieces = 1;
};

// Visits the cells of a mapW x mapH map in ForEachCellTwoByTwo's order a piece at a time:
// `study` works out the facts of every cell of a piece, then `use` takes them in order and
// returns false to stop. Studying a whole piece first keeps its loop tight; studying a
// piece ahead on other threads was measured no faster on a busy machine and slower on a
// loaded one.
template <class Study, class Use>
void StudyInPieces(int mapW, int mapH, const Study& study, const Use& use)
{
    const StudyCut cut(mapW, mapH);
    std::vector<PatternMatcher::CellFacts> facts;
    facts.reserve(kPieceCells);
    for (int piece = 0; piece < cut.Count(); ++piece) {
        facts.clear();
        cut.EachCell(piece, [&](int cx, int cy) { facts.push_back(study(cx, cy)); });
        bool going = true;
        std::size_t i = 0;
        cut.EachCell(piece, [&](int cx, int cy) {
            if (going) going = use(facts[i++], cx, cy);
        });
        if (!going) return;
    }
}

} // namespace

std::uint64_t BuildWorkingBytes(int mapW, int mapH)
{
    const auto cells = static_cast<std::uint64_t>(std::max(mapW, 0)) * static_cast<std::uint64_t>(std::max(mapH, 0));
    return kPieceCells * sizeof(PatternMatcher::CellFacts) + cells * (sizeof(BgMapEntry) + sizeof(std::uint16_t));
}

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

CRes ChipMaker::BuildBgMap(const BgMapOptions& options)
{
    if (CRes res = CheckWorkingMemory(false); !res.m_bOK) return res;
    CLogFile* const log = options.log;
    if (!options.keepPatterns) {
        CRes res = PrepareImages();
        if (!res.m_bOK) return res;
    }
    m_convImage.BeginEdit();
    CopyColourTable(m_srcImage, m_convImage);
    BlankPatternZero(m_convImage);
    m_nDefCount = options.startNumber >= 1 ? options.startNumber : 1;
    m_nFirstNew = m_nDefCount;

    const int mapW = MapWidth();
    const int mapH = MapHeight();
    if (log) {
        log->Write<logline::kImageSize>(m_srcImage.Width(), m_srcImage.Height());
        log->Write<logline::kMapSize>(mapW, mapH);
    }
    m_bgMap.assign(static_cast<std::size_t>(mapW) * static_cast<std::size_t>(mapH), BgMapEntry{});
    m_cellPatterns.assign(options.cellPatterns ? m_bgMap.size() : 0, 0);

    PatternMatcher matcher(m_convImage, m_nDefCount, options.matchBlock, m_search);
    const char* failure = nullptr;
    FailurePlace place;
    m_nMixedCells = 0;
    m_mixedCells.clear();
    std::optional<CellAt> firstOver256;
    // The lookups and definitions run in the cells' 2x2 order: one numbering.
    StudyInPieces(
        mapW, mapH,
        [&](int cx, int cy) {
            if (m_srcImage.BitCount() > 8) return matcher.Study(ReadCell(cx, cy));
            ByteBlock cell;
            if (m_srcImage.BitCount() == 8) {
                // A million cells for a large stage: their rows are copied straight from the
                // pixels, stored bottom row first.
                const std::uint8_t* top = m_srcImage.Row(8 * cy) + 8 * static_cast<std::size_t>(cx);
                for (std::size_t y = 0; y < 8; ++y)
                    std::memcpy(cell.data() + 8 * y, top - y * m_srcImage.RowBytes(), 8);
            } else {
                for (int y = 0; y < 8; ++y) m_srcImage.ReadIndices(8 * cx, 8 * cy + y, 8, cell.data() + 8 * y);
            }
            return matcher.Study(cell);
        },
        [&](const PatternMatcher::CellFacts& facts, int cx, int cy) {
            if (facts.mixesBlocks) {
                ++m_nMixedCells;
                m_mixedCells.push_back({cx, cy});
            }
            const PatternMatcher::Outcome out = matcher.MatchStudied(
                facts, [&] { return ReadCell(cx, cy); }, cx, cy, options.mismatchSet, options.log);
            if (out.failure) {
                failure = out.failure;
                place = FailurePlace{cx, cy, 8 * cx, 8 * cy};
                return false;
            }
            if (out.pattern >= 256 && (!firstOver256 || ReadsBefore({cx, cy}, *firstOver256)))
                firstOver256 = CellAt{cx, cy};
            m_bgMap[static_cast<std::size_t>(cy) * mapW + cx] = out.entry;
            if (options.cellPatterns)
                m_cellPatterns[static_cast<std::size_t>(cy) * mapW + cx] = static_cast<std::uint16_t>(out.pattern);
            return true;
        });
    m_convImage.EndEdit();
    // The matcher counts at most 1024 patterns; a start past that defines none and keeps its number.
    m_nDefCount = std::max(m_nDefCount, matcher.Count());
    // Both failures of a cell name it, so the command line can say where to look. The cells
    // after it have no pattern: none of them is told.
    if (failure) {
        m_cellPatterns.clear();
        return CRes::FailureAt(failure, place);
    }

    if (log) {
        log->Write<logline::kDefCount>(m_nDefCount);
        if (m_nDefCount > 256) log->Write<logline::kOver256>();
    }
    if (m_nDefCount > 256) {
        std::string text = msg::Format(msg::kWarnOver256, m_nDefCount);
        std::vector<CellAt> cells;
        if (firstOver256) {
            text += "\n" + msg::Format(msg::kWarnFirstOver256, firstOver256->x, firstOver256->y);
            cells.push_back(*firstOver256);
        }
        m_warnings.emplace_back(WarningKind::PatternsOver256, std::move(text), std::move(cells));
    }
    if (m_nMixedCells > 0) {
        // The cells come in the 2x2 order; they are named in reading order.
        std::sort(m_mixedCells.begin(), m_mixedCells.end(), ReadsBefore);
        m_warnings.emplace_back(WarningKind::MixedPaletteBlocks,
                                msg::Format(msg::kWarnMixedBlocks, m_nMixedCells) + "\n" + NameCells(m_mixedCells),
                                m_mixedCells);
    }
    return CRes::Success();
}
