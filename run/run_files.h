#pragma once
#include <array>
#include <string>

#include "text/messages.h"

// The files of one convert run: the only list of them. The overwrite question, the
// input-is-output check, the transaction and --json all go through it in this order.
namespace run {

enum File { kChip, kMask, kMdt, kLog, kCode, kDef, kPwm, kCsv, kFileCount };

struct FileInfo {
    const char* suffix; // after the output base name
    msg::Id failure;    // the message when the file cannot be written
};

// Every file the run writes is named in the overwrite question when it exists: one left
// out would be replaced without a word.
inline constexpr std::array<FileInfo, kFileCount> kFiles{{
    {".bmp", msg::Id::kChipSaveFailed},
    {"_a.bmp", msg::Id::kChipSaveFailed}, // the mask
    {".mdt", msg::Id::kMdtOpenFailed},
    {".log", msg::Id::kLogSaveFailed},
    {"_code.bmp", msg::Id::kCodeImageSaveFailed},
    {"_def.bmp", msg::Id::kDefinitionImageSaveFailed},
    {".pwm", msg::Id::kPwmOpenFailed},
    {"_pworld.csv", msg::Id::kCsvOpenFailed},
}};

using PathSet = std::array<std::string, kFileCount>;

} // namespace run
