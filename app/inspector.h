#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/views.h"
#include "engine/ChipMaker.h"

// The tile inspector: what the last build made of each cell, told as the pointer moves over
// the views, drawn as marks over them, and the pattern budget. Both windows show it; the
// command line gives its cells (info --cells).
namespace inspector {

// How a cell uses its pattern: it defines it, it reuses one an earlier cell defined, or it
// uses one below the first number the build could define (the blank, a preset's).
enum class Use { New, Reused, Kept };
// "new", "reused", "kept": the words of info --cells.
const char* UseWord(Use use);

struct Cell {
    int x = 0;
    int y = 0;
    int pattern = 0; // the whole number, not the map's low 8 bits
    bool flipX = false;
    bool flipY = false;
    int block = 0;
    Use use = Use::Kept;
    bool mixed = false; // its pixels lie in more than one palette block
};

// The last build's cells, row-major; empty unless the engine holds a whole map of its source.
std::vector<Cell> CellsOf(const ChipMaker& cm);

// Patterns the build numbered (the blank and kept ones included), how many it defined and
// how many it kept; "" before a build.
std::string BudgetText(const ChipMaker& cm);

// The marks' looks, outlines chosen to stay readable on pixel art: the selection and the
// cells of a hovered slot outermost, then new, mixed and 256-and-above nested inside.
inline constexpr std::uint32_t kSelectedRgb = 0xFFFF00;  // yellow
inline constexpr std::uint32_t kSlotHoverRgb = 0x00FFFF; // cyan
inline constexpr std::uint32_t kNewRgb = 0x00FF00;       // green
inline constexpr std::uint32_t kMixedRgb = 0xFF00FF;     // magenta
inline constexpr std::uint32_t kOver256Rgb = 0xFF8000;   // orange
inline constexpr std::uint32_t kSwatchRgb = 0xFFFFFF;    // white

enum class Toggle { Grid, New, Mixed, Over256 };
inline constexpr int kToggleCount = 4;

class Inspector {
public:
    // After every road: the cells of the build as it stands; what was picked is dropped.
    void Update(const ChipMaker& cm);
    void SetToggle(Toggle t, bool on) { m_toggles[static_cast<std::size_t>(t)] = on; }
    bool Toggled(Toggle t) const { return m_toggles[static_cast<std::size_t>(t)]; }

    // The pointer at picture pixel (x, y) of a view (false: it left the view's picture), or a
    // click there. True when the marks changed.
    bool Point(views::View view, bool over, int x, int y);
    bool Click(views::View view, int x, int y);

    // The status line: what is under the pointer ("" when nothing).
    const std::string& Readout() const { return m_readout; }
    // What each view shows over its picture.
    std::vector<views::Mark> Marks(views::View view) const;
    views::Grid GridOf(views::View view) const;

    const Cell* CellAt(int cx, int cy) const;

private:
    std::string CellText(int px, int py) const;
    std::string SwatchText(int x, int y) const;
    int UsersOf(int pattern) const;

    std::vector<Cell> m_cells;
    std::vector<int> m_footing; // per cell, as the footing outputs give it
    std::vector<std::uint32_t> m_swatches;
    int m_mapW = 0;
    int m_mapH = 0;
    int m_selected = -1;  // the clicked cell's pattern
    int m_slotHover = -1; // the chip slot's pattern under the pointer
    int m_swatch = -1;    // the palette entry under the pointer
    std::string m_readout;
    std::array<bool, kToggleCount> m_toggles{};
};

} // namespace inspector
