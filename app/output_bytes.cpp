#include "app/output_bytes.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/footing_table.h"
#include "output/annotation.h"
#include "text/messages.h"

namespace {

// The message format with the byte count in place of %s.
std::string WithBytes(const char* format, std::uint64_t bytes)
{
    const std::string digits = std::to_string(bytes);
    std::vector<char> text(std::string_view(format).size() + digits.size() + 1);
    std::snprintf(text.data(), text.size(), format, digits.c_str());
    return text.data();
}

// _pworld.csv: per row its codes as "%02d" joined by ", " and a CR LF.
std::uint64_t CsvBytes(const ChipMaker& cm)
{
    const std::uint64_t w = static_cast<std::uint64_t>(std::max(cm.MapWidth(), 0));
    const std::uint64_t h = static_cast<std::uint64_t>(std::max(cm.MapHeight(), 0));
    const FootingTable table(cm.FootingMap());
    const std::vector<BgMapEntry>& map = cm.BgMap();
    std::uint64_t bytes = h * 2 + h * (w > 0 ? w - 1 : 0) * 2;
    for (std::uint64_t k = 0; k < w * h; ++k) {
        const BgMapEntry e = k < map.size() ? map[k] : BgMapEntry{};
        bytes += std::max(table.Find(e), 0) >= 100 ? 3 : 2;
    }
    return bytes;
}

} // namespace

std::uint64_t PlannedOutputBytes(const ChipMaker& cm, std::bitset<run::kFileCount> skipped)
{
    const DibImage& chip = cm.Chip();
    const DibImage& source = cm.Source();
    const std::uint64_t cells = static_cast<std::uint64_t>(std::max(cm.MapWidth(), 0))
                                * static_cast<std::uint64_t>(std::max(cm.MapHeight(), 0));
    std::uint64_t bytes[run::kFileCount] = {};
    bytes[run::kMdt] = kMdtRecordBytes * cells;
    bytes[run::kPwm] = cells;
    bytes[run::kCsv] = CsvBytes(cm);
    if (chip.IsValid()) {
        bytes[run::kChip] = chip.EncodeBmp().size();
        bytes[run::kMask] = chip.EncodeMaskBmp().size();
        bytes[run::kDef] = annotation::DoubledFileBytes(chip.Width(), chip.Height());
    }
    if (source.IsValid()) bytes[run::kCode] = annotation::DoubledFileBytes(source.Width(), source.Height());
    std::uint64_t sum = 0;
    for (std::size_t f = 0; f < run::kFileCount; ++f)
        if (!skipped[f]) sum += bytes[f];
    return sum;
}

std::string OutputBytesLine(const ChipMaker& cm, std::bitset<run::kFileCount> skipped)
{
    return WithBytes(msg::kOutputBytesLine, PlannedOutputBytes(cm, skipped));
}

bool ConfirmLargeOutput(IDialogHost& host, const ChipMaker& cm, std::bitset<run::kFileCount> skipped)
{
    const std::uint64_t bytes = PlannedOutputBytes(cm, skipped);
    return bytes <= kLargeOutputBytes
           || host.AskYesNo(WithBytes(msg::kLargeOutputQuestion, bytes), msg::kConfirmCaption);
}
