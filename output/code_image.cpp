// The BG map code image: the source at twice its size with a cell grid, each cell
// labelled with its palette block and BG code, framed by its footing code and dotted
// where its pattern mixed palette blocks. Written band by band, so memory holds one
// 16-row band of the picture, never the whole 24-bit picture.
#include "output/code_image.h"

#include <algorithm>
#include <array>

#include "core/footing_table.h"
#include "output/annotation.h"
#include "output/digit_font.h"
#include "text/messages.h"

namespace {

// Frame colour by footing code mod 8, as 0x00RRGGBB.
constexpr std::array<std::uint32_t, 8> kFootingColours = {0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000,
                                                          0xFF00FF, 0xFFFF00, 0xFFFFFF, 0xFF8080};

// What one cell's labels need beside its map entry, decided for the whole map before any
// row is drawn, one byte a cell so a large map costs little beside the source. Every
// label stays inside its own 16x16 area, so bands can be drawn in any order.
struct CellMarks {
    static constexpr std::uint8_t kFootingColour = 7; // footing code mod 8
    static constexpr std::uint8_t kFooting = 8;       // the cell has a footing code
    static constexpr std::uint8_t kRepeat = 16;       // its code was met earlier in the 2x2 order: blue digits
    static constexpr std::uint8_t kDotted = 32;       // its code is in the mismatch set
    std::uint8_t bits = 0;
};

struct CodeCounts {
    std::array<int, 256> count{};
};

std::vector<CellMarks> DecideMarks(const std::vector<BgMapEntry>& map, int mapW, int mapH, const FootingTable& footing,
                                   const MismatchSet* mismatchSet, CodeCounts& counts)
{
    std::vector<CellMarks> marks(static_cast<std::size_t>(mapW) * static_cast<std::size_t>(mapH));
    ForEachCellTwoByTwo(mapW, mapH, [&](int cx, int cy) {
        const std::size_t k = static_cast<std::size_t>(cy) * mapW + cx;
        if (k >= map.size()) return;
        const BgMapEntry entry = map[k];
        std::uint8_t bits = 0;
        if (const int code = footing.Find(entry); code >= 0)
            bits |= CellMarks::kFooting | static_cast<std::uint8_t>(code & CellMarks::kFootingColour);
        // The set holds pattern numbers but is asked with the 8-bit code.
        if (mismatchSet && mismatchSet->contains(entry.code())) bits |= CellMarks::kDotted;
        int& seen = counts.count[static_cast<std::size_t>(entry.code())];
        if (seen > 0) bits |= CellMarks::kRepeat;
        ++seen;
        marks[k].bits = bits;
    });
    return marks;
}

// Two pixels wide along each edge. A piece holds a cell's columns whole and any of its rows.
void DrawFrame(annotation::Band& band, int x0, int y0, std::uint32_t rgb)
{
    const int from = std::max(y0, band.Top());
    const int to = std::min(y0 + 16, band.Top() + band.Rows());
    for (int y = from; y < to; ++y) {
        const int r = y - y0;
        if (r < 2 || r >= 14) {
            for (int t = 0; t < 16; ++t) band.Set(x0 + t, y, rgb);
            continue;
        }
        for (int edge : {0, 1, 14, 15}) band.Set(x0 + edge, y, rgb);
    }
}

void DrawLabel(annotation::Band& band, BgMapEntry e, CellMarks marks, int x0, int y0)
{
    if (marks.bits & CellMarks::kFooting)
        DrawFrame(band, x0, y0, kFootingColours[marks.bits & CellMarks::kFootingColour]);
    if (e.code() == 0) return;
    const std::uint32_t colour = (marks.bits & CellMarks::kRepeat) ? kBlue : kRed;
    annotation::DrawDigit(band, x0 + 7, y0, e.palBlock(), colour);
    annotation::DrawDigit(band, x0 + 1, y0 + 8, e.code() >> 4, colour);
    annotation::DrawDigit(band, x0 + 7, y0 + 8, e.code() & 15, colour);
}

// 81 dots 2 pixels apart; the last row and column fall on the neighbouring cells.
void DrawDots(annotation::Band& band, int x0, int y0)
{
    for (int j = 0; j <= 8; ++j)
        for (int i = 0; i <= 8; ++i) band.SetClipped(x0 + 2 * i, y0 + 2 * j, kRed);
}

void PrintCodeCounts(const CodeCounts& counts, CLogFile& log)
{
    log.Write<logline::kCodeCountHead>();
    for (int code = 0x01; code <= 0xFE; ++code) {
        const int n = counts.count[static_cast<std::size_t>(code)];
        if (n > 0) log.Write<logline::kCodeCount>(code, n);
    }
}

} // namespace

CRes WriteCodeImage(const DibImage& source, const std::vector<BgMapEntry>& map,
                    const std::unordered_map<int, int>& footingMap, const MismatchSet* mismatchSet,
                    platform::ByteSink& out, CLogFile* log, const annotation::Cutting& cutting)
{
    const int mapW = source.Width() / 8;
    const int mapH = source.Height() / 8;
    CodeCounts counts;
    const std::vector<CellMarks> marks = DecideMarks(map, mapW, mapH, FootingTable(footingMap), mismatchSet, counts);
    const auto at = [&](int cx, int cy) { return static_cast<std::size_t>(cy) * mapW + cx; };
    // Cells the map lacks are drawn as entry 0.
    const auto entry = [&](int cx, int cy) { return at(cx, cy) < map.size() ? map[at(cx, cy)] : BgMapEntry{}; };

    // Band k holds picture rows 16k to 16k + 15: the cells of map row k, the dots that
    // the row above drops on its top row, and the rows below the last whole cell row. A
    // piece of it takes the cells it reaches, and the dots its left neighbours drop on it.
    const bool written = annotation::WriteDoubled(
        source, out,
        [&](annotation::Band& band, int k) {
            const int first = band.Left() / 16;
            const int end = std::min(mapW, (band.Left() + band.Cols() + 15) / 16);
            for (int cy : {k - 1, k}) {
                if (cy < 0 || cy >= mapH) continue;
                for (int cx = std::max(0, first - 1); cx < end; ++cx)
                    if (marks[at(cx, cy)].bits & CellMarks::kDotted) DrawDots(band, 16 * cx, 16 * cy);
            }
            if (k >= mapH) return;
            for (int cx = first; cx < end; ++cx) DrawLabel(band, entry(cx, k), marks[at(cx, k)], 16 * cx, 16 * k);
        },
        cutting);

    // The counts belong to the conversion, so they are logged even when the picture failed.
    if (log) PrintCodeCounts(counts, *log);
    return written ? CRes::Success() : CRes::Failure(msg::kCodeImageSaveFailed);
}

// The counts alone need no marks and no order: every cell of the map once.
void LogCodeCounts(const DibImage& source, const std::vector<BgMapEntry>& map, CLogFile& log)
{
    CodeCounts counts;
    const std::size_t cells = static_cast<std::size_t>(source.Width() / 8)
                              * static_cast<std::size_t>(source.Height() / 8);
    for (std::size_t k = 0; k < std::min(cells, map.size()); ++k)
        ++counts.count[static_cast<std::size_t>(map[k].code())];
    PrintCodeCounts(counts, log);
}
