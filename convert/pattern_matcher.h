#pragma once
#include <optional>
#include <vector>

#include "convert/pattern_index.h"
#include "core/LogFile.h"
#include "core/bg_map.h"
#include "picture/DibImage.h"

// How a build finds the pattern a cell shows. Both give the same result; the scan is the
// plain reference, the index the fast search every caller uses.
enum class PatternSearch { Indexed, PlainScan };

// The patterns of one chip image and the rules that match a cell against them or define
// the cell as a new pattern. Each pattern is read from the chip image once, when it is
// counted or defined, and kept as a block: the chip image is written only through
// `MatchCell`, so the kept blocks never go stale. The chip image must be in edit mode
// while cells are matched.
class PatternMatcher {
public:
    // `count` patterns of `chip` are taken as defined; the next new one gets that number.
    PatternMatcher(DibImage& chip, int count, bool matchBlock, PatternSearch search);

    // A cell's entry, or the failure text when it needed a new pattern and none could be defined.
    struct Outcome {
        BgMapEntry entry;
        const char* failure = nullptr;
        int pattern = -1; // the whole pattern number the entry's code is cut from
    };
    // The lowest-numbered fitting pattern with its first fitting flip, or else a new pattern
    // defined from the cell; (cx, cy) names the cell in the log.
    Outcome MatchCell(const IndexBlock& cell, int cx, int cy, MismatchSet* mismatchSet, CLogFile* log);

    // What matching a cell needs that depends on the cell and the build's rules alone: worked
    // out ahead, on any thread (it reads nothing a match changes), so that only the lookup
    // and the definitions run in the cells' order.
    struct CellFacts {
        PatternIndex::Key key; // for the indexed search
        std::uint8_t rowOrderBlock = 0;
        bool mixesBlocks = false; // MixesPaletteBlocks
    };
    CellFacts Study(const IndexBlock& cell) const;
    // The same facts, eight pixels at a time.
    CellFacts Study(const ByteBlock& cell) const;
    // MatchCell for a studied cell; `readCell` gives its block when the lookup alone cannot
    // answer (the plain scan, a new pattern).
    template <class ReadCell>
    Outcome MatchStudied(const CellFacts& facts, const ReadCell& readCell, int cx, int cy, MismatchSet* mismatchSet,
                         CLogFile* log)
    {
        if (m_index) {
            if (const auto fit = m_index->Find(facts.key))
                return {BgMapEntry::Make(fit->flip, 0, facts.rowOrderBlock, fit->n % 256), nullptr, fit->n};
            return DefinePattern(readCell(), cx, cy, mismatchSet, log);
        }
        return MatchCell(readCell(), cx, cy, mismatchSet, log);
    }

    // The next free pattern number: how many patterns are defined.
    int Count() const { return static_cast<int>(m_patterns.size()); }

    // One cell against one pattern: flips tried in the order 0, 2, 1, 3; status 1 when none fits.
    static BgMapEntry ComparePattern(const IndexBlock& cell, const IndexBlock& pattern, int n, bool matchBlock);

    // The block at (px, py); -1 for pixels outside the picture.
    static IndexBlock ReadBlock(const DibImage& image, int px, int py);

private:
    Outcome Find(const IndexBlock& cell) const;
    Outcome DefinePattern(const IndexBlock& cell, int cx, int cy, MismatchSet* mismatchSet, CLogFile* log);
    void Keep(int n);

    DibImage& m_chip;
    bool m_matchBlock;
    std::vector<IndexBlock> m_patterns;
    std::optional<PatternIndex> m_index; // absent for the plain scan
};

// True when a cell's pixels (index 0 aside) lie in more than one palette block: drawn in
// its pattern's one block, the cell loses those colours. The rule a new pattern is logged by.
bool MixesPaletteBlocks(const IndexBlock& cell);
