/*
 * Builds one shared palette from the 8x8 cells of several pictures. BuildPalette runs the pictures
 * in order through a single CellColours, which gathers their distinct colour sets, and stops at a
 * cell with too many colours. The sets are then packed into blocks of at most 15 colours and laid
 * out 16 entries a block, behind the blank. The gathered sets and the packing's blockOf share one
 * index, which is how a failed packing is traced back to cells.
 */
#include "engine/palette_build.h"

#include <algorithm>

#include "convert/palette_pack.h"
#include "core/warning.h"
#include "picture/DibImage.h"
#include "picture/cell_colours.h"
#include "platform/fs.h"
#include "text/messages.h"

namespace {

// The low byte is blue and RgbQuad holds blue first: 0xFF8000 becomes blue 0, green 128, red 255.
RgbQuad Quad(std::uint32_t rgb)
{
    return RgbQuad{static_cast<std::uint8_t>(rgb), static_cast<std::uint8_t>(rgb >> 8),
                   static_cast<std::uint8_t>(rgb >> 16), 0};
}

// An indexed picture is read as it is: its cells' colours from its own table.
void FeedIndexed(const DibImage& d, CellColours& cells)
{
    cells.Start(static_cast<std::uint32_t>(d.Width()), static_cast<std::uint32_t>(d.Height()), nullptr, 0);
    std::vector<std::uint32_t> row(static_cast<std::size_t>(d.Width()));
    for (int y = 0; y < d.Height(); ++y) {
        for (int x = 0; x < d.Width(); ++x) row[static_cast<std::size_t>(x)] = ToRgb(d.GetPixelColor(x, y));
        cells.Take(static_cast<std::uint32_t>(y), 0, 1, row.data(), row.size());
    }
    (void)cells.End();
}

CRes ReadCells(const std::string& path, CellColours& cells)
{
    DibImage d;
    int error = 0;
    const PictureRead read = d.ReadPicture(path, cells, &error);
    if (read == PictureRead::Unreadable || read == PictureRead::NotIndexed)
        return error != 0 ? CRes::Failure(msg::kBitmapReadFailed, platform::ErrorDetail(path, error))
                          : CRes::Failure(msg::kBitmapReadFailed, path);
    // If the read did not start the cells itself, they get their colours from the decoded picture
    // instead.
    if (!cells.Started()) FeedIndexed(d, cells);
    return CRes::Success();
}

std::string CellName(const PaletteBuild& build, const CellColours::Place& p)
{
    const std::string at = "(" + std::to_string(p.cellX) + ", " + std::to_string(p.cellY) + ")";
    if (build.pictures.size() == 1) return at;
    return build.pictures[static_cast<std::size_t>(p.picture)] + " " + at;
}

CRes TooManyBlocks(const PaletteBuild& build, const CellColours& cells, const Packing& packing)
{
    std::vector<std::string> left;
    int more = 0;
    // The first cell of each colour set left out, then how many other cells are.
    for (std::size_t i = 0; i < cells.Sets().size(); ++i) {
        // With maxBlocks 16, a set in blocks 0 to 15 is kept; a negative block or one from 16 on
        // counts as left out.
        if (packing.blockOf[i] >= 0 && packing.blockOf[i] < build.maxBlocks) continue;
        const CellColours::Set& set = cells.Sets()[i];
        const bool named = left.size() < 5;
        if (named) left.push_back(CellName(build, set.first));
        // A named set already has one cell in the list, so 4 cells add 3 here; from the sixth set
        // left out, all 4 count.
        more += set.cells - (named ? 1 : 0);
    }
    std::string list;
    for (const std::string& s : left) list += (list.empty() ? "" : ", ") + s;
    const std::string named = more ? msg::Format(msg::kPaletteCellsLeftOutMore, list.c_str(), more)
                                   : msg::Format(msg::kPaletteCellsLeftOut, list.c_str());
    // The number of blocks needed is told only for a complete search; otherwise the message
    // carries 4 * maxBlocks, 64 for 16 blocks.
    const std::string head = packing.complete
                                 ? msg::Format(msg::kPaletteTooManyBlocks, static_cast<int>(packing.blocks.size()),
                                               build.maxBlocks)
                                 : msg::Format(msg::kPaletteSearchGaveUp, 4 * build.maxBlocks, build.maxBlocks);
    return CRes::Failure(head + "\n" + named);
}

} // namespace

CRes BuildPalette(const PaletteBuild& build, BuiltPalette& out)
{
    // Cleared first, so a failure leaves an empty palette, not an earlier one.
    out = BuiltPalette{};
    CellColours cells(build.blank);
    for (std::size_t i = 0; i < build.pictures.size(); ++i) {
        cells.NextPicture(static_cast<int>(i));
        if (CRes res = ReadCells(build.pictures[i], cells); !res.m_bOK) return res;
        // Checked after each picture, so no later one is read once a cell is overfull. Cell (3, 2)
        // is reported with pixel (24, 16).
        if (const auto& over = cells.Overfull()) {
            const auto& [place, count] = *over;
            const std::string text = msg::Format(msg::kPaletteCellOverfull, count,
                                                 build.pictures[static_cast<std::size_t>(place.picture)].c_str(),
                                                 place.cellX, place.cellY);
            return CRes::FailureAt(text.c_str(),
                                   FailurePlace{place.cellX, place.cellY, 8 * place.cellX, 8 * place.cellY});
        }
    }
    std::vector<ColourSet> sets;
    std::vector<std::uint32_t> colours;
    for (const CellColours::Set& s : cells.Sets()) {
        sets.push_back(s.colours);
        colours.insert(colours.end(), s.colours.begin(), s.colours.end());
    }
    // The sort is needed because unique drops only neighbouring duplicates. A colour shared by
    // several sets then counts once.
    std::sort(colours.begin(), colours.end());
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
    // More colours than the blocks can hold at all: no packing to look for.
    if (colours.size() > 15 * static_cast<std::size_t>(build.maxBlocks))
        return CRes::Failure(msg::Format(msg::kPaletteColoursPastBlocks, static_cast<int>(colours.size()),
                                         build.maxBlocks, 15 * build.maxBlocks));
    const Packing packing = PackColourSets(sets, 15, build.maxBlocks);
    if (static_cast<int>(packing.blocks.size()) > build.maxBlocks) return TooManyBlocks(build, cells, packing);

    const RgbQuad blank = Quad(cells.Blank());
    // A picture of nothing but the blank still needs block 0 to say what the blank is.
    const std::size_t blocks = std::max<std::size_t>(packing.blocks.size(), 1);
    // The blank fills entry 0 and the unused tail of each block; packed colours overwrite from
    // entry 1, so colour 0 of block 2 lands at 33 and a full block 2 ends at 47.
    out.colours.assign(16 * blocks, blank);
    for (std::size_t b = 0; b < packing.blocks.size(); ++b)
        for (std::size_t i = 0; i < packing.blocks[b].size(); ++i)
            out.colours[16 * b + 1 + i] = Quad(packing.blocks[b][i]);
    out.blocks = static_cast<int>(blocks);
    out.cells = cells.Cells();
    out.sets = static_cast<int>(sets.size());
    return CRes::Success();
}
