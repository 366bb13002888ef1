#pragma once
#include <array>
#include <string>
#include <string_view>

#include "text/messages.h"

// The files of one convert run: the only list of them. The overwrite question, the
// input-is-output check, the transaction and --json all go through it in this order.
namespace run {

enum File { kChip, kMask, kMdt, kLog, kCode, kDef, kPwm, kCsv, kFileCount };

struct FileInfo {
    const char* suffix; // after the output base name
    msg::Id failure;    // the message when the file cannot be written
    bool asked;         // named in the overwrite question when it exists
};

// Every file is asked about: one left out would be replaced without a word.
inline constexpr std::array<FileInfo, kFileCount> kFiles{{
    {".bmp", msg::Id::kChipSaveFailed, true},
    {"_a.bmp", msg::Id::kChipSaveFailed, true}, // the mask: MaskPathOf(the chip image's path)
    {".mdt", msg::Id::kMdtOpenFailed, true},
    {".log", msg::Id::kLogSaveFailed, true},
    {"_code.bmp", msg::Id::kCodeImageSaveFailed, true},
    {"_def.bmp", msg::Id::kDefinitionImageSaveFailed, true},
    {".pwm", msg::Id::kPwmOpenFailed, true},
    {"_pworld.csv", msg::Id::kCsvOpenFailed, true},
}};

using PathSet = std::array<std::string, kFileCount>;

// The mask's rule: the chip image's path with its ".bmp" replaced by "_a.bmp".
inline std::string MaskPathOf(std::string_view chipPath)
{
    const std::string_view stem = chipPath.size() < 4 ? std::string_view() : chipPath.substr(0, chipPath.size() - 4);
    return std::string(stem) + "_a.bmp";
}

} // namespace run
