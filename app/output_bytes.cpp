/*
 * Works out how large a run's files and working memory will be and turns that into a status line
 * or a question. The sizes are computed from the engine's present state, so the source, map and
 * chip image must be in place before the call. ConfirmLargeOutput joins the steps and is the only
 * one that talks to the host.
 */
#include "app/output_bytes.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "output/annotation.h"
#include "output/save_chip_and_map.h"
#include "text/messages.h"

namespace {

// The message format with the byte count in place of %s.
std::string WithBytes(const char* format, std::uint64_t bytes)
{
    const std::string digits = std::to_string(bytes);
    // The extra byte is for the terminating null; the format's own %s leaves a little room to
    // spare.
    std::vector<char> text(std::string_view(format).size() + digits.size() + 1);
    std::snprintf(text.data(), text.size(), format, digits.c_str());
    return text.data();
}

} // namespace

std::uint64_t PlannedOutputBytes(const ChipMaker& cm, std::bitset<run::kFileCount> skipped)
{
    const DibImage& chip = cm.Chip();
    const DibImage& source = cm.Source();
    // Negative sizes are raised to 0 before the cast, which would make them huge, and the product
    // is taken in 64 bits.
    const std::uint64_t cells = static_cast<std::uint64_t>(std::max(cm.MapWidth(), 0))
                                * static_cast<std::uint64_t>(std::max(cm.MapHeight(), 0));
    // Entries not set below stay 0, so an image that is not valid adds nothing to the sum.
    std::uint64_t bytes[run::kFileCount] = {};
    bytes[run::kMdt] = kMdtRecordBytes * cells;
    bytes[run::kPwm] = cells;
    bytes[run::kCsv] = FootingCsvBytes(cm.BgMap(), cm.MapWidth(), cm.MapHeight(), cm.FootingMap());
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

std::uint64_t PlannedHeldBytes(const ChipMaker& cm, std::bitset<run::kFileCount> skipped)
{
    return cm.PlannedWorkingBytes(!skipped[run::kCode]);
}

std::optional<std::string> LargeRunQuestion(std::uint64_t outputBytes, std::uint64_t heldBytes)
{
    // The output size is tested first, so a run that passes both limits still asks once. Exactly 1
    // << 30 bytes asks nothing.
    if (outputBytes > kLargeOutputBytes) return WithBytes(msg::kLargeOutputQuestion, outputBytes);
    if (heldBytes > kLargeOutputBytes) return WithBytes(msg::kLargeMemoryQuestion, heldBytes);
    return std::nullopt;
}

bool ConfirmLargeOutput(IDialogHost& host, const ChipMaker& cm, std::bitset<run::kFileCount> skipped)
{
    const auto question = LargeRunQuestion(PlannedOutputBytes(cm, skipped), PlannedHeldBytes(cm, skipped));
    // The host is asked only when there is a question; otherwise the run goes on silently.
    return !question || host.AskYesNo(*question, msg::kConfirmCaption);
}
