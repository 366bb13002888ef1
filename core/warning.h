#pragma once
#include <string>
#include <utility>
#include <vector>

#include "text/messages.h"

// Every warning the tool gives. A new one is a row of the table below, and the docs name it
// (a test holds README and the manual page to the table).
enum class WarningKind {
    EdgeDropped,
    PresetReplaced,
    PresetPalette,
    PatternsOver256,
    FootingEntry,
    MixedPaletteBlocks,
    PixelDataShort,
    PaletteDiffers,
    PictureFarLarger,
    OlderOutputsRestored,
    InterruptedOutputsKept,
    LeftoversNotOurs,
};

struct WarningRow {
    WarningKind kind;
    const char* name;    // for scripts: --json's "kind", never translated
    msg::Id text;        // the catalogue's text (with its numbers filled in where it has any)
    bool folder = false; // about what a run found in its folder, not its inputs: --strict passes it
};

inline constexpr WarningRow kWarningTable[] = {
    {WarningKind::EdgeDropped, "edge-dropped", msg::Id::kWarnEdgeDropped},
    {WarningKind::PresetReplaced, "preset-replaced", msg::Id::kWarnOffsetZero},
    {WarningKind::PresetPalette, "preset-palette", msg::Id::kWarnPresetPalette},
    {WarningKind::PatternsOver256, "patterns-over-256", msg::Id::kWarnOver256},
    {WarningKind::FootingEntry, "footing-entry", msg::Id::kWarnFootingRange},
    {WarningKind::MixedPaletteBlocks, "mixed-palette-blocks", msg::Id::kWarnMixedBlocks},
    {WarningKind::PixelDataShort, "pixel-data-short", msg::Id::kBitmapShortWarning},
    {WarningKind::PaletteDiffers, "palette-differs", msg::Id::kWarnPaletteDiffers},
    {WarningKind::PictureFarLarger, "picture-far-larger", msg::Id::kPictureFarLargerThanFile},
    {WarningKind::OlderOutputsRestored, "older-outputs-restored", msg::Id::kWarnOlderOutputsRestored, true},
    {WarningKind::InterruptedOutputsKept, "interrupted-outputs-kept", msg::Id::kWarnInterruptedOutputsKept, true},
    {WarningKind::LeftoversNotOurs, "leftovers-not-ours", msg::Id::kWarnLeftoversNotOurs, true},
};

constexpr const WarningRow& RowOf(WarningKind kind)
{
    for (const WarningRow& row : kWarningTable)
        if (row.kind == kind) return row;
    return kWarningTable[0];
}

// A cell of the source picture, in cells from the top-left.
struct CellAt {
    int x = 0;
    int y = 0;
    bool operator==(const CellAt&) const = default;
};

// An input read as it stands, but maybe not as meant: its kind, the text the user reads
// and, where the warning is about cells, the cells in reading order.
struct Warning {
    Warning(WarningKind k, std::string message, std::vector<CellAt> places = {})
        : id(k), kind(RowOf(k).name), text(std::move(message)), cells(std::move(places))
    {
    }
    WarningKind id;
    std::string kind;
    std::string text;
    std::vector<CellAt> cells;
    bool operator==(const Warning&) const = default;
};

// "Cells: (4, 0), (5, 0)… and 298 more": the first five of `cells` and how many follow.
std::string NameCells(const std::vector<CellAt>& cells);
