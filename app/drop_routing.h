#pragma once
#include <string>
#include <vector>

// Which field a dropped (or given) path fills: decided from the path alone, for every window.
namespace drop {

// Palette: not a field of its own, the palette the next load reads truecolour pictures through.
enum class DropField { Source, Preset, FootingCsv, OutDir, Palette };

struct DropFill {
    DropField field;
    std::string path;
};

// Pictures fill the source field first (the preset field first when dropped on it) and the
// other picture field next; a .csv fills the footing CSV, a folder the output folder, a .gpl
// or .pal the palette. Later
// paths of a kind that fills one field win; paths that fit nothing are left out.
std::vector<DropFill> RouteDroppedPaths(const std::vector<std::string>& paths, bool onPresetField);

} // namespace drop
