/*
 * Turns a cell list into message text, naming at most five cells and counting the rest.
 */
#include "core/warning.h"

std::string NameCells(const std::vector<CellAt>& cells)
{
    constexpr std::size_t kNamed = 5;
    std::string list;
    for (std::size_t i = 0; i < cells.size() && i < kNamed; ++i)
        list += (i ? ", (" : "(") + std::to_string(cells[i].x) + ", " + std::to_string(cells[i].y) + ")";
    // Exactly five cells take this branch, so the other never reports zero more.
    if (cells.size() <= kNamed) return msg::Format(msg::kWarnCells, list.c_str());
    return msg::Format(msg::kWarnCellsAndMore, list.c_str(), static_cast<int>(cells.size() - kNamed));
}
