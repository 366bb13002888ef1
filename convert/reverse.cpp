#include "convert/reverse.h"

#include "text/messages.h"

namespace reverse {

CRes ReadMap(std::string_view bytes, int columns, StageMap& out)
{
    out = StageMap{};
    if (columns <= 0) return CRes::Failure(msg::kStageNoColumns);
    const std::size_t rowBytes = static_cast<std::size_t>(columns) * kMdtRecordBytes;
    if (bytes.empty() || bytes.size() % rowBytes != 0)
        return CRes::Failure(msg::Format(msg::kStageMapNotWholeRows, std::to_string(bytes.size()).c_str(), columns));
    out.columns = columns;
    out.rows = static_cast<int>(bytes.size() / rowBytes);
    out.cells.resize(bytes.size() / kMdtRecordBytes);
    for (std::size_t k = 0; k < out.cells.size(); ++k) {
        const auto b0 = static_cast<std::uint8_t>(bytes[kMdtRecordBytes * k]);
        const auto b1 = static_cast<std::uint8_t>(bytes[kMdtRecordBytes * k + 1]);
        if (!DecodeMdtRecord(b0, b1, out.cells[k])) {
            const int cx = static_cast<int>(k % static_cast<std::size_t>(columns));
            const int cy = static_cast<int>(k / static_cast<std::size_t>(columns));
            out = StageMap{};
            return CRes::Failure(msg::Format(msg::kStageRecordDamaged, cx, cy, b0));
        }
    }
    return CRes::Success();
}

int StagePixel(const DibImage& chip, BgMapEntry e, int x, int y)
{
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
