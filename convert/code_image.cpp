// The BG map code image: the source at twice its size with a cell grid, each cell
// labelled with its palette block and BG code, framed by its footing code and dotted
// where its pattern mixed palette blocks. Written band by band, so memory holds one
// 16-row band of the picture, never the whole 24-bit picture.
#include "convert/code_image.h"

#include <array>

#include "convert/annotation.h"
#include "convert/digit_font.h"
#include "core/footing_table.h"
#include "core/messages.h"

namespace {

// Frame colour by footing code mod 8, as 0x00RRGGBB.
constexpr std::array<std::uint32_t, 8> kFootingColours = {0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000,
                                                          0xFF00FF, 0xFFFF00, 0xFFFFFF, 0xFF8080};

// What one cell's labels need, decided for the whole map before any row is drawn.
// Every label stays inside its own 16x16 area, so bands can be drawn in any order.
struct CellLabel {
    BgMapEntry entry;
    int footing = -1;    // footing code, -1 when the cell has none
    bool repeat = false; // its code was met earlier in the 2x2 order: blue digits
    bool dotted = false; // its code is in the mismatch set
};

struct CodeCounts {
    std::array<int, 256> count{};
};

std::vector<CellLabel> DecideLabels(const std::vector<BgMapEntry>& map, int mapW, int mapH, const FootingTable& footing,
                                    const MismatchSet* mismatchSet, CodeCounts& counts)
{
    std::vector<CellLabel> labels(static_cast<std::size_t>(mapW) * static_cast<std::size_t>(mapH));
    ForEachCellTwoByTwo(mapW, mapH, [&](int cx, int cy) {
        const std::size_t k = static_cast<std::size_t>(cy) * mapW + cx;
        if (k >= map.size()) return;
        CellLabel& label = labels[k];
        label.entry = map[k];
        label.footing = footing.Find(label.entry);
        // The set holds pattern numbers but is asked with the 8-bit code.
        label.dotted = mismatchSet && mismatchSet->contains(label.entry.code());
        int& seen = counts.count[static_cast<std::size_t>(label.entry.code())];
        label.repeat = seen > 0;
        ++seen;
    });
    return labels;
}

void DrawFrame(annotation::Band& band, int x0, int y0, std::uint32_t rgb)
{
    for (int t = 0; t < 16; ++t) {
        for (int edge : {0, 15, 1, 14}) {
            band.Set(x0 + t, y0 + edge, rgb);
            band.Set(x0 + edge, y0 + t, rgb);
        }
    }
}

void DrawLabel(annotation::Band& band, const CellLabel& label, int x0, int y0)
{
    if (label.footing >= 0) DrawFrame(band, x0, y0, kFootingColours[static_cast<std::size_t>(label.footing & 7)]);
    const BgMapEntry e = label.entry;
    if (e.code() == 0) return;
    const std::uint32_t colour = label.repeat ? kBlue : kRed;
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

void LogCodeCounts(const CodeCounts& counts, CLogFile& log)
{
    log.Printf("コード出現回数：\n");
    for (int code = 0x01; code <= 0xFE; ++code) {
        const int n = counts.count[static_cast<std::size_t>(code)];
        if (n > 0) log.Printf("[%02X] %d\n", code, n);
    }
}

} // namespace

CRes WriteCodeImage(const DibImage& source, const std::vector<BgMapEntry>& map,
                    const std::unordered_map<int, int>& footingMap, const MismatchSet* mismatchSet,
                    platform::ByteSink& out, CLogFile* log)
{
    const int mapW = source.Width() / 8;
    const int mapH = source.Height() / 8;
    CodeCounts counts;
    const std::vector<CellLabel> labels = DecideLabels(map, mapW, mapH, FootingTable(footingMap), mismatchSet, counts);
    const auto label = [&](int cx, int cy) -> const CellLabel& {
        return labels[static_cast<std::size_t>(cy) * mapW + cx];
    };

    // Band k holds picture rows 16k to 16k + 15: the cells of map row k, the dots that
    // the row above drops on its top row, and the rows below the last whole cell row.
    const bool written = annotation::WriteDoubled(source, out, [&](annotation::Band& band, int k) {
        for (int cy : {k - 1, k}) {
            if (cy < 0 || cy >= mapH) continue;
            for (int cx = 0; cx < mapW; ++cx)
                if (label(cx, cy).dotted) DrawDots(band, 16 * cx, 16 * cy);
        }
        if (k >= mapH) return;
        for (int cx = 0; cx < mapW; ++cx) DrawLabel(band, label(cx, k), 16 * cx, 16 * k);
    });

    // The counts belong to the conversion, so they are logged even when the picture failed.
    if (log) LogCodeCounts(counts, *log);
    return written ? CRes::Success() : CRes::Failure(msg::kCodeImageSaveFailed);
}
