#include "output/save_chip_and_map.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/footing_table.h"
#include "core/messages.h"

namespace {

// Byte 0: palBlock + 1 in bits 0-4, horizontal flip in bit 6, vertical flip in bit 7.
void AppendMdtRecord(std::string& out, BgMapEntry e)
{
    const int flip = e.flip();
    const int b0 = (e.palBlock() + 1) | ((flip & 2) << 5) | ((flip & 1) << 7);
    out.push_back(static_cast<char>(b0));
    out.push_back(static_cast<char>(e.code()));
}

void AppendCsvValue(std::string& out, int column, int footing)
{
    char buf[24];
    const int n = std::snprintf(buf, sizeof buf, "%s%02d", column == 0 ? "" : ", ", footing);
    out.append(buf, static_cast<std::size_t>(n));
}

struct MapFiles {
    std::string mdt;
    std::string pwm;
    std::string csv;
};

// The three map files are small (at most 7 bytes a cell), so each is made whole and
// written in one piece.
MapFiles EncodeMapFiles(const std::vector<BgMapEntry>& map, int mapW, int mapH, const FootingTable& footing)
{
    MapFiles files;
    const std::size_t cells = static_cast<std::size_t>(mapW) * static_cast<std::size_t>(mapH);
    files.mdt.reserve(2 * cells);
    files.pwm.reserve(cells);
    files.csv.reserve(4 * cells + 2 * static_cast<std::size_t>(mapH));
    for (int r = 0; r < mapH; ++r) {
        for (int c = 0; c < mapW; ++c) {
            const std::size_t k = static_cast<std::size_t>(r) * mapW + c;
            const BgMapEntry e = k < map.size() ? map[k] : BgMapEntry{};
            const int code = std::max(footing.Find(e), 0);
            AppendMdtRecord(files.mdt, e);
            files.pwm.push_back(static_cast<char>(code & 0xFF));
            AppendCsvValue(files.csv, c, code);
        }
        files.csv += "\r\n";
    }
    return files;
}

} // namespace

CRes WriteChipAndMap(const DibImage& chip, const std::vector<BgMapEntry>& map, int mapW, int mapH,
                     const std::unordered_map<int, int>& footingMap, const MapSinks& sinks)
{
    const std::string chipBytes = chip.EncodeBmp();
    const std::string maskBytes = chip.EncodeMaskBmp();
    if (chipBytes.empty() || maskBytes.empty()) return CRes::Failure(msg::kChipSaveFailed);
    if (!sinks.chip.Write(chipBytes) || !sinks.mask.Write(maskBytes)) return CRes::Failure(msg::kChipSaveFailed);

    const MapFiles files = EncodeMapFiles(map, mapW, mapH, FootingTable(footingMap));
    if (!sinks.mdt.Write(files.mdt)) return CRes::Failure(msg::kMdtOpenFailed);
    if (!sinks.pwm.Write(files.pwm)) return CRes::Failure(msg::kPwmOpenFailed);
    if (!sinks.csv.Write(files.csv)) return CRes::Failure(msg::kCsvOpenFailed);
    return CRes::Success();
}
