#include "output/save_chip_and_map.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/footing_table.h"
#include "text/messages.h"

namespace {

// The footing code as "%02d" writes it, a value after the first behind ", ". A large map
// has millions of them, so the common two-digit case takes no formatted print.
void AppendCsvValue(std::string& out, int column, int footing)
{
    if (column != 0) out += ", ";
    if (footing >= 0 && footing < 100) {
        out.push_back(static_cast<char>('0' + footing / 10));
        out.push_back(static_cast<char>('0' + footing % 10));
        return;
    }
    char buf[24];
    const int n = std::snprintf(buf, sizeof buf, "%02d", footing);
    out.append(buf, static_cast<std::size_t>(n));
}

// Each map file is made and written a map row at a time, a wide row in pieces of about
// 64 KiB, so a large map never holds the files whole beside the source, nor a whole row
// of a very wide one. False when the sink refused a piece.
template <typename AppendCell>
bool WriteRows(platform::ByteSink& sink, const std::vector<BgMapEntry>& map, int mapW, int mapH,
               const AppendCell& appendCell, std::string_view rowEnd = {})
{
    constexpr std::size_t kPiece = 64 << 10;
    std::string piece;
    piece.reserve(kPiece + 64);
    for (int r = 0; r < mapH; ++r) {
        for (int c = 0; c < mapW; ++c) {
            const std::size_t k = static_cast<std::size_t>(r) * mapW + c;
            appendCell(piece, c, k < map.size() ? map[k] : BgMapEntry{});
            if (piece.size() >= kPiece) {
                if (!sink.Write(piece)) return false;
                piece.clear();
            }
        }
        piece += rowEnd;
    }
    return piece.empty() || sink.Write(piece);
}

// _pworld.csv: per row each cell's footing code as "%02d", joined by ", ", and a CR LF.
bool WriteFootingCsv(platform::ByteSink& sink, const std::vector<BgMapEntry>& map, int mapW, int mapH,
                     const FootingTable& footing)
{
    return WriteRows(
        sink, map, mapW, mapH,
        [&](std::string& row, int column, BgMapEntry e) { AppendCsvValue(row, column, std::max(footing.Find(e), 0)); },
        "\r\n");
}

class CountingSink final : public platform::ByteSink {
public:
    using ByteSink::Write;
    bool Write(const void*, std::size_t size) override
    {
        bytes += size;
        return true;
    }
    std::uint64_t bytes = 0;
};

} // namespace

std::uint64_t FootingCsvBytes(const std::vector<BgMapEntry>& map, int mapW, int mapH,
                              const std::unordered_map<int, int>& footingMap)
{
    CountingSink counted;
    (void)WriteFootingCsv(counted, map, mapW, mapH, FootingTable(footingMap));
    return counted.bytes;
}

CRes WriteChipAndMap(const DibImage& chip, const std::vector<BgMapEntry>& map, int mapW, int mapH,
                     const std::unordered_map<int, int>& footingMap, const MapSinks& sinks)
{
    const std::string chipBytes = chip.EncodeBmp();
    const std::string maskBytes = chip.EncodeMaskBmp();
    if (chipBytes.empty() || maskBytes.empty()) return CRes::Failure(msg::kChipSaveFailed);
    if (!sinks.chip.Write(chipBytes) || !sinks.mask.Write(maskBytes)) return CRes::Failure(msg::kChipSaveFailed);

    const FootingTable footing(footingMap);
    const auto footingCode = [&](BgMapEntry e) { return std::max(footing.Find(e), 0); };
    if (!WriteRows(sinks.mdt, map, mapW, mapH, [](std::string& row, int, BgMapEntry e) { AppendMdtRecord(row, e); }))
        return CRes::Failure(msg::kMdtOpenFailed);
    if (!WriteRows(sinks.pwm, map, mapW, mapH, [&](std::string& row, int, BgMapEntry e) {
            row.push_back(static_cast<char>(footingCode(e) & 0xFF));
        }))
        return CRes::Failure(msg::kPwmOpenFailed);
    if (!WriteFootingCsv(sinks.csv, map, mapW, mapH, footing)) return CRes::Failure(msg::kCsvOpenFailed);
    return CRes::Success();
}
