#include <array>
#include <map>

#include "convert/annotation.h"
#include "convert/digit_font.h"
#include "core/ChipMaker.h"
#include "core/messages.h"

namespace {

// Frame colour by footing code mod 8, as 0x00RRGGBB.
constexpr std::array<std::uint32_t, 8> kFootingColours = {0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000,
                                                          0xFF00FF, 0xFFFF00, 0xFFFFFF, 0xFF8080};

// The set holds pattern numbers but is asked with the 8-bit code.
void DrawMismatchDots(const std::vector<BgMapEntry>& map, int mapW, int mapH, const MismatchSet& set,
                      DibImage& picture)
{
    for (int cy = 0; cy < mapH; ++cy) {
        for (int cx = 0; cx < mapW; ++cx) {
            const std::size_t k = static_cast<std::size_t>(cy) * mapW + cx;
            if (k >= map.size() || !set.contains(map[k].code())) continue;
            for (int j = 0; j <= 8; ++j)
                for (int i = 0; i <= 8; ++i) picture.SetPixelRgb(16 * cx + 2 * i, 16 * cy + 2 * j, kRed);
        }
    }
}

void DrawFrame(DibImage& picture, int x0, int y0, std::uint32_t rgb)
{
    for (int t = 0; t < 16; ++t) {
        for (int edge : {0, 15, 1, 14}) {
            picture.SetPixelRgb(x0 + t, y0 + edge, rgb);
            picture.SetPixelRgb(x0 + edge, y0 + t, rgb);
        }
    }
}

void LogCodeCounts(const std::map<int, int>& codeCounts, CLogFile& log)
{
    log.Printf("コード出現回数：\n");
    for (const auto& [code, count] : codeCounts) {
        if (code >= 0x01 && code <= 0xFE) log.Printf("[%02X] %d\n", code, count);
    }
}

} // namespace

CRes ChipMaker::MakeCodeImage(const std::string& path, const MismatchSet* mismatchSet, CLogFile* log)
{
    const int mapW = MapWidth();
    const int mapH = MapHeight();
    DibImage picture;
    picture.Create(2 * m_srcImage.Width(), 2 * m_srcImage.Height(), 24);
    picture.BeginEdit();
    annotation::DrawDoubled(m_srcImage, picture);
    annotation::DrawCellGrid(picture);
    if (mismatchSet) DrawMismatchDots(m_bgMap, mapW, mapH, *mismatchSet, picture);

    std::map<int, int> codeCounts;
    for (int k = 0; 2 * k < mapH; ++k) {
        for (int l = 0; 2 * l < mapW; ++l) {
            for (int q = 0; q < 4; ++q)
                DrawCodeCell(2 * l + q / 2, 2 * k + q % 2, mapW, mapH, picture, kBlue, kRed, codeCounts);
        }
    }
    picture.EndEdit();
    const bool written = picture.WriteBmp(path);
    picture.Release();

    // The counts belong to the conversion, so they are logged even when the picture failed.
    if (log) LogCodeCounts(codeCounts, *log);
    return written ? CRes::Success() : CRes::Failure(msg::kCodeImageSaveFailed);
}

CRes ChipMaker::DrawCodeCell(int cx, int cy, int mapW, int mapH, DibImage& picture, std::uint32_t repeatColour,
                             std::uint32_t firstColour, std::map<int, int>& codeCounts) const
{
    if (cx >= mapW || cy >= mapH || cx < 0 || cy < 0) return CRes::Success();
    const std::size_t k = static_cast<std::size_t>(cy) * mapW + cx;
    if (k >= m_bgMap.size()) return CRes::Success();
    const BgMapEntry e = m_bgMap[k];
    const int x0 = 16 * cx;
    const int y0 = 16 * cy;

    const auto footing = m_footingMap.find((e.palBlock() << 8) | e.code());
    if (footing != m_footingMap.end()) DrawFrame(picture, x0, y0, kFootingColours[footing->second & 7]);

    std::uint32_t colour = firstColour;
    if (auto it = codeCounts.find(e.code()); it != codeCounts.end()) {
        ++it->second;
        colour = repeatColour;
    } else {
        codeCounts[e.code()] = 1;
    }

    if (e.code() != 0) {
        digit_font::DrawDigit(picture, x0 + 7, y0, e.palBlock(), colour);
        digit_font::DrawDigit(picture, x0 + 1, y0 + 8, e.code() >> 4, colour);
        digit_font::DrawDigit(picture, x0 + 7, y0 + 8, e.code() & 15, colour);
    }
    return CRes::Success();
}
