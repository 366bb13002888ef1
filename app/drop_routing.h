#pragma once
#include <string>
#include <vector>

// Which field a dropped (or given) path fills: decided from the path alone, for every window.
namespace drop {

enum class DropField { Source, Preset, FootingCsv, OutDir };

struct DropFill {
    DropField field;
    std::string path;
};

// Pictures fill the source field first (the preset field first when dropped on it) and the
// other picture field next; a .csv fills the footing CSV, a folder the output folder. Later
// paths of a kind that fills one field win; paths that fit nothing are left out.
std::vector<DropFill> RouteDroppedPaths(const std::vector<std::string>& paths, bool onPresetField);

} // namespace drop
