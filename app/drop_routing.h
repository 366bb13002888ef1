#pragma once
#include <string>
#include <vector>

#include "app/DialogHost.h"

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

// Where paths came from: dropped on a window (anywhere, on the source field or view, on the
// preset or the palette field), or given on the command line or by the desktop ("open
// with"). On the palette field the first palette file or picture is the palette; elsewhere
// paths go as above.
enum class Target { Window, SourceField, PresetField, PaletteField, CommandLine };
std::vector<DropFill> RouteDroppedPaths(const std::vector<std::string>& paths, Target target);

// The fills into the fields' members, and the palette (an option, not a field).
void Apply(const std::vector<DropFill>& fills, DialogFields& fields, std::string& palette);
// Whether the fills name a source that loads at once: given on the command line or by the
// desktop, or dropped on the source field or view.
bool LoadsAtOnce(const std::vector<DropFill>& fills, Target target);

} // namespace drop
