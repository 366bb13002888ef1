/*
 * Turns the engine's last build into one record per cell and answers the pointer from those
 * records. Update copies cells, footing codes and swatch colours out of the engine; the pointer
 * and drawing methods then read only that copy, so it must be called after each build or they
 * describe the one before. Point and Click set the hovered and selected pattern numbers, which
 * Marks turns into outlines. Patterns link the views: a pattern picked in one is outlined in both
 * the source and the chip view.
 */
#include "app/inspector.h"

#include <algorithm>

#include "core/footing_table.h"
#include "text/messages.h"

namespace inspector {

const char* UseWord(Use use) { return use == Use::New ? "new" : use == Use::Reused ? "reused" : "kept"; }

std::vector<Cell> CellsOf(const ChipMaker& cm)
{
    const int w = cm.MapWidth();
    const int h = cm.MapHeight();
    const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    const std::vector<BgMapEntry>& map = cm.BgMap();
    const std::vector<std::uint16_t>& patterns = cm.CellPatterns();
    // Both tables must cover the whole map before they are indexed below. Callers take the empty
    // result as "no build".
    if (!cm.Source().IsValid() || count == 0 || map.size() != count || patterns.size() != count) return {};
    std::vector<Cell> cells(count);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * w + x;
            const BgMapEntry e = map[i];
            // Bit 1 of flip() is the horizontal flip and bit 0 the vertical one. Use starts as
            // Kept and is changed only by the walk below.
            cells[i] = {x, y, patterns[i], (e.flip() & 2) != 0, (e.flip() & 1) != 0, e.palBlock(), Use::Kept, false};
        }
    // New patterns are numbered in the visiting order, so a pattern's first user defined it.
    std::vector<bool> seen(kMaxPatterns, false);
    // The walk has to follow the build's numbering order: in another order a later user could be
    // met first and be called New.
    ForEachCellTwoByTwo(w, h, [&](int x, int y) {
        Cell& c = cells[static_cast<std::size_t>(y) * w + x];
        if (c.pattern < cm.FirstNewPattern()) return;
        c.use = seen[static_cast<std::size_t>(c.pattern)] ? Use::Reused : Use::New;
        seen[static_cast<std::size_t>(c.pattern)] = true;
    });
    // Cells outside the map are skipped, as they would index past the row or the vector.
    for (const CellAt& m : cm.MixedCellList())
        if (m.x < w && m.y < h) cells[static_cast<std::size_t>(m.y) * w + m.x].mixed = true;
    return cells;
}

std::string BudgetText(const ChipMaker& cm)
{
    if (CellsOf(cm).empty()) return "";
    // The cap keeps the defined count from going negative: with 40 patterns and a first new number
    // of 64, 40 are kept and 0 defined. With 300 and 1, it is 299 defined and 1 kept.
    const int kept = std::min(cm.FirstNewPattern(), cm.DefCount());
    return msg::Format(msg::kBudget, cm.DefCount(), cm.DefCount() - kept, kept);
}

void Inspector::Update(const ChipMaker& cm)
{
    m_cells = CellsOf(cm);
    // The sizes fall to 0 together with the cells, so CellAt refuses every position and nothing
    // indexes an empty vector.
    m_mapW = m_cells.empty() ? 0 : cm.MapWidth();
    m_mapH = m_cells.empty() ? 0 : cm.MapHeight();
    const FootingTable table(cm.FootingMap());
    m_footing.clear();
    // A negative Find result is shown as 0, and only the low byte of a code is kept.
    for (const BgMapEntry& e : cm.BgMap()) m_footing.push_back(std::max(table.Find(e), 0) & 0xFF);
    const views::Picture swatches = views::PictureOf(cm, views::View::Palette);
    m_swatches.clear();
    // One pixel from each 8x8 square is enough to get its colour. The row-major order is what
    // SwatchText and Marks count on, at 16 squares a row.
    for (int y = 0; y < swatches.height; y += 8)
        for (int x = 0; x < swatches.width; x += 8) m_swatches.push_back(swatches.at(x, y));
    // These are numbers from the build before and could name other patterns or colours now.
    m_selected = m_slotHover = m_swatch = -1;
    m_readout.clear();
}

const Cell* Inspector::CellAt(int cx, int cy) const
{
    // The pointer returned points into m_cells, so it holds only until the next Update.
    if (cx < 0 || cy < 0 || cx >= m_mapW || cy >= m_mapH) return nullptr;
    return &m_cells[static_cast<std::size_t>(cy) * m_mapW + cx];
}

int Inspector::UsersOf(int pattern) const
{
    return static_cast<int>(
        std::count_if(m_cells.begin(), m_cells.end(), [&](const Cell& c) { return c.pattern == pattern; }));
}

std::string Inspector::CellText(int px, int py) const
{
    const Cell* c = CellAt(px / 8, py / 8);
    if (!c) return msg::Format(msg::kInspectNoCell, px, py);
    const char* flips = c->flipX ? (c->flipY ? msg::kFlipXY : msg::kFlipX) : (c->flipY ? msg::kFlipY : msg::kFlipNone);
    const char* use = c->use == Use::New ? msg::kUseNew : c->use == Use::Reused ? msg::kUseReused : msg::kUseKept;
    const int footing = m_footing[static_cast<std::size_t>(c->y) * m_mapW + c->x];
    return msg::Format(msg::kInspectCell, c->x, c->y, px, py, c->pattern, flips, c->block, footing, use);
}

std::string Inspector::SwatchText(int x, int y) const
{
    // Pixel (20, 9) gives 16 * 1 + 2 = 18, told as row 1, column 2. Without the x limit, x = 128
    // in the top row would pass for entry 16.
    const int k = 16 * (y / 8) + x / 8;
    if (x < 0 || y < 0 || x >= 128 || k >= static_cast<int>(m_swatches.size())) return "";
    return msg::Format(msg::kInspectSwatch, k, k / 16, k % 16,
                       static_cast<unsigned>(m_swatches[static_cast<std::size_t>(k)]));
}

bool Inspector::Point(views::View view, bool over, int x, int y)
{
    // The old hovers are kept to tell whether the outlines moved. The result says nothing about
    // the readout, which can change while this returns false, for instance between two cells of
    // the source view.
    const int slot = m_slotHover;
    const int swatch = m_swatch;
    m_slotHover = m_swatch = -1;
    m_readout.clear();
    if (over && view == views::View::Source && !m_cells.empty()) m_readout = CellText(x, y);
    if (over && view == views::View::Chip && x >= 0 && y >= 0 && x < 256 && y < 256) {
        m_slotHover = PatternInSlot(x / 8, y / 8);
        m_readout = msg::Format(msg::kInspectSlot, m_slotHover, UsersOf(m_slotHover));
    }
    if (over && view == views::View::Palette) {
        m_readout = SwatchText(x, y);
        // An empty text means no swatch lies there, so none is outlined.
        if (!m_readout.empty()) m_swatch = 16 * (y / 8) + x / 8;
    }
    return slot != m_slotHover || swatch != m_swatch;
}

bool Inspector::Click(views::View view, int x, int y)
{
    if (view != views::View::Source) return false;
    const Cell* c = CellAt(x / 8, y / 8);
    // A click beside the map drops the selection; clicks in the other views leave it alone.
    const int picked = c ? c->pattern : -1;
    const bool changed = picked != m_selected;
    m_selected = picked;
    return changed;
}

namespace {

Rect CellRect(int cx, int cy) { return {8 * cx, 8 * cy, 8 * cx + 8, 8 * cy + 8}; }

Rect SlotRect(int pattern)
{
    const SlotOrigin o = PatternSlot(pattern);
    return {o.x, o.y, o.x + 8, o.y + 8};
}

} // namespace

std::vector<views::Mark> Inspector::Marks(views::View view) const
{
    std::vector<views::Mark> marks;
    if (view == views::View::Palette && m_swatch >= 0)
        marks.push_back(
            {{8 * (m_swatch % 16), 8 * (m_swatch / 16), 8 * (m_swatch % 16) + 8, 8 * (m_swatch / 16) + 8}, kSwatchRgb});
    if (view == views::View::Chip) {
        if (m_selected >= 0) marks.push_back({SlotRect(m_selected), kSelectedRgb});
        // When the hovered slot is also the selected one, its outline moves one step inwards so
        // that both stay visible.
        if (m_slotHover >= 0)
            marks.push_back({SlotRect(m_slotHover), kSlotHoverRgb, m_selected == m_slotHover ? 1 : 0});
    }
    if (view != views::View::Source) return marks;
    for (const Cell& c : m_cells) {
        const Rect r = CellRect(c.x, c.y);
        // The selection wins over the hover here. With neither set both are -1, which no cell's
        // pattern equals.
        if (c.pattern == m_selected) marks.push_back({r, kSelectedRgb});
        else if (c.pattern == m_slotHover) marks.push_back({r, kSlotHoverRgb});
        // The three toggled marks have depths 1, 2 and 3, so a cell can show them all at once
        // inside the outer outline.
        if (Toggled(Toggle::New) && c.use == Use::New) marks.push_back({r, kNewRgb, 1});
        if (Toggled(Toggle::Mixed) && c.mixed) marks.push_back({r, kMixedRgb, 2});
        if (Toggled(Toggle::Over256) && c.pattern >= 256) marks.push_back({r, kOver256Rgb, 3});
    }
    return marks;
}

views::Grid Inspector::GridOf(views::View view) const
{
    return {view == views::View::Source && Toggled(Toggle::Grid) ? 8 : 0};
}

} // namespace inspector
