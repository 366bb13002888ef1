#pragma once
#include <bitset>
#include <cstdint>
#include <string>

#include "app/DialogHost.h"
#include "engine/ChipMaker.h"
#include "run/run_files.h"

// What a conversion will write, said before it writes: a run whose outputs pass
// kLargeOutputBytes goes on only after a Yes (the command line's --force).
inline constexpr std::uint64_t kLargeOutputBytes = 1ull << 30;

// Bytes of the seven output files (the log aside) made from the engine's source, chip
// image, map and footing codes as they stand, less the files the run skips; cells the
// map lacks count as entry 0, as the writers write them.
std::uint64_t PlannedOutputBytes(const ChipMaker& cm, std::bitset<run::kFileCount> skipped = {});

// The status line that states them.
std::string OutputBytesLine(const ChipMaker& cm, std::bitset<run::kFileCount> skipped = {});

// Asks above the limit; true when the run may go on.
bool ConfirmLargeOutput(IDialogHost& host, const ChipMaker& cm, std::bitset<run::kFileCount> skipped);
