#pragma once
#include <bitset>
#include <cstdint>
#include <optional>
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

// What the run will hold in memory at once beside its files, less what skipped files need.
std::uint64_t PlannedHeldBytes(const ChipMaker& cm, std::bitset<run::kFileCount> skipped = {});

// The one question a run of these sizes asks: about its outputs when they pass
// kLargeOutputBytes, else about the memory it holds when that does; nullopt: none.
std::optional<std::string> LargeRunQuestion(std::uint64_t outputBytes, std::uint64_t heldBytes);

// Asks LargeRunQuestion; true when the run may go on.
bool ConfirmLargeOutput(IDialogHost& host, const ChipMaker& cm, std::bitset<run::kFileCount> skipped);
