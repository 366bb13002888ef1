/*
 * Turns two-byte map records back into cells and draws the stage they describe from the chip
 * image. ReadMap fills a StageMap; DrawStage walks its cells and takes each pixel from StagePixel,
 * so a caller that needs single pixels gets the same values without a whole picture. Nothing is
 * kept between calls.
 */
#include "convert/reverse.h"

#include <algorithm>
#include <vector>

#include "text/messages.h"

namespace reverse {

CRes ReadMap(std::string_view bytes, int columns, StageMap& out)
{
    platform::MemorySource source(bytes);
    return ReadMap(source, columns, out, "");
}

CRes ReadMap(platform::ByteSource& bytes, int columns, StageMap& out, const std::string& name)
{
    // Cleared first and filled only at the end, so a failed read leaves an empty map, never a
    // partial one.
    out = StageMap{};
    if (columns <= 0) return CRes::Failure(msg::kStageNoColumns);
    const std::uint64_t size = bytes.Size();
    const std::uint64_t rowBytes = static_cast<std::uint64_t>(columns) * kMdtRecordBytes;
    // With 3 columns a row is 6 bytes: 12 bytes give 2 rows, while 14 or 0 bytes are refused.
    if (size == 0 || size % rowBytes != 0)
        return CRes::Failure(msg::Format(msg::kStageMapNotWholeRows, std::to_string(size).c_str(), columns));
    StageMap map;
    map.columns = columns;
    map.rows = static_cast<int>(size / rowBytes);
    map.cells.resize(static_cast<std::size_t>(size / kMdtRecordBytes));
    // Read in pieces, so the file is never held whole beside the map.
    std::vector<std::uint8_t> piece(std::size_t{64} << 10);
    // k counts cells and advances in the inner loop. The piece length is even, so no record is
    // split between two reads.
    for (std::size_t k = 0; k < map.cells.size();) {
        std::size_t got = 0;
        const std::size_t want = std::min(piece.size(), kMdtRecordBytes * (map.cells.size() - k));
        if (!bytes.ReadAt(kMdtRecordBytes * static_cast<std::uint64_t>(k), piece.data(), want, got) || got != want)
            return name.empty() ? CRes::Failure(msg::kStageMapUnreadable)
                                : CRes::Failure(msg::kStageMapUnreadable, name);
        for (std::size_t i = 0; i < want; i += kMdtRecordBytes, ++k) {
            if (DecodeMdtRecord(piece[i], piece[i + 1], map.cells[k])) continue;
            const int cx = static_cast<int>(k % static_cast<std::size_t>(columns));
            const int cy = static_cast<int>(k / static_cast<std::size_t>(columns));
            return CRes::Failure(msg::Format(msg::kStageRecordDamaged, cx, cy, piece[i]));
        }
    }
    out = std::move(map);
    return CRes::Success();
}

int StagePixel(const DibImage& chip, BgMapEntry e, int x, int y)
{
    // Code 5 has its slot at (16, 8); with flip 2, x = 0 reads column 23. A pattern pixel of 53
    // keeps only its lower bits, 5, and in block 2 becomes 37.
    const SlotOrigin slot = PatternSlot(e.code());
    // Outside a small chip image the pixel is missing, as the matcher sees it (lower bits 15).
    const int lower = LowerBitsOf(chip.GetPixelIndex(slot.x + FlippedX(e.flip(), x), slot.y + FlippedY(e.flip(), y)));
    return IndexOf(e.palBlock(), lower);
}

CRes DrawStage(const DibImage& chip, const StageMap& map, DibImage& out)
{
    if (!chip.IsValid() || chip.BitCount() > 8) return CRes::Failure(msg::kStageChipNotIndexed);
    if (!out.Create(8 * map.columns, 8 * map.rows, 8)) return CRes::Failure(msg::kStageTooLarge);
    out.BeginEdit();
    // All 256 entries are set because block 15 with lower bits 15 gives index 255, even when the
    // chip image's table is shorter.
    for (int i = 0; i < 256; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        out.SetTableEntry(i, k < chip.ColorTable().size() ? chip.ColorTable()[k] : RgbQuad{});
    }
    for (int cy = 0; cy < map.rows; ++cy) {
        for (int cx = 0; cx < map.columns; ++cx) {
            const BgMapEntry e = map.cells[static_cast<std::size_t>(cy) * map.columns + cx];
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) out.SetPixelIndex(8 * cx + x, 8 * cy + y, StagePixel(chip, e, x, y));
        }
    }
    out.EndEdit();
    return CRes::Success();
}

} // namespace reverse
