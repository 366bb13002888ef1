#include "convert/palette_pack.h"

#include <algorithm>
#include <bit>
#include <map>
#include <numeric>
#include <random>

namespace {

// Sets over the colours that occur, as bit rows: union and subset tests a word at a time.
class Bits {
public:
    explicit Bits(std::size_t words = 0) : m_w(words, 0) {}
    void Set(std::size_t i) { m_w[i / 64] |= std::uint64_t{1} << (i % 64); }
    bool Has(std::size_t i) const { return (m_w[i / 64] >> (i % 64)) & 1; }
    int Count() const
    {
        int n = 0;
        for (std::uint64_t w : m_w) n += std::popcount(w);
        return n;
    }
    int CountWith(const Bits& o) const
    {
        int n = 0;
        for (std::size_t i = 0; i < m_w.size(); ++i) n += std::popcount(m_w[i] | o.m_w[i]);
        return n;
    }
    bool Within(const Bits& o) const
    {
        for (std::size_t i = 0; i < m_w.size(); ++i)
            if (m_w[i] & ~o.m_w[i]) return false;
        return true;
    }
    template <class F>
    void ForEachShared(const Bits& o, F f) const
    {
        for (std::size_t i = 0; i < m_w.size(); ++i)
            for (std::uint64_t w = m_w[i] & o.m_w[i]; w != 0; w &= w - 1)
                f(64 * i + static_cast<std::size_t>(std::countr_zero(w)));
    }
    void Add(const Bits& o)
    {
        for (std::size_t i = 0; i < m_w.size(); ++i) m_w[i] |= o.m_w[i];
    }
    bool operator==(const Bits&) const = default;
    auto operator<=>(const Bits&) const = default;

private:
    std::vector<std::uint64_t> m_w;
};

struct Block {
    Bits colours;
    int size = 0;
    std::vector<int> members; // indices of the maximal sets placed here
};

struct Problem {
    std::vector<Bits> sets; // maximal sets only
    std::size_t most = 64;  // blocks past which a packing is given up: no search would bring it home
    std::vector<int> sizes;
    std::vector<std::vector<std::size_t>> members; // each set's colour numbers
    std::vector<double> weight;                    // per colour: 1 / the sets it is in
    int capacity = 15;
};

// How much a set belongs with a block: the colours they share, a colour that few sets use
// counting for more than one every part of the picture uses (an outline, the darks).
double Affinity(const Bits& block, const Problem& p, int s)
{
    double a = 0;
    for (std::size_t c : p.members[static_cast<std::size_t>(s)])
        if (block.Has(c)) a += p.weight[c];
    return a;
}

// Where a set adds the fewest colours; -1 when no block has room.
int BestFit(const std::vector<Block>& blocks, const Problem& p, int s, int skip = -1)
{
    int best = -1, bestAdded = 0;
    for (int b = 0; b < static_cast<int>(blocks.size()); ++b) {
        if (b == skip) continue;
        const int with = blocks[b].colours.CountWith(p.sets[s]);
        if (with > p.capacity) continue;
        const int added = with - blocks[b].size;
        if (best < 0 || added < bestAdded) best = b, bestAdded = added;
    }
    return best;
}

void Place(Block& b, const Problem& p, int s)
{
    b.colours.Add(p.sets[s]);
    b.size = b.colours.Count();
    b.members.push_back(s);
}

std::vector<Block> Greedy(const Problem& p, const std::vector<int>& order)
{
    std::vector<Block> blocks;
    for (int s : order) {
        if (blocks.size() > p.most) break;
        const int b = BestFit(blocks, p, s);
        if (b >= 0) {
            Place(blocks[static_cast<std::size_t>(b)], p, s);
            continue;
        }
        blocks.push_back(Block{Bits(p.sets[s]), p.sizes[static_cast<std::size_t>(s)], {s}});
    }
    return blocks;
}

double Shared(const Problem& p, const Bits& a, const Bits& b)
{
    double w = 0;
    a.ForEachShared(b, [&](std::size_t c) { w += p.weight[c]; });
    return w;
}

double Weight(const Problem& p, const Bits& b) { return Shared(p, b, b); }

// Each set into the block it shares the rarest colours with; one that shares with no block
// at least half its own weight opens a block of its own. Then blocks are merged while two
// fit together, those sharing the most weight first.
std::vector<Block> ByAffinity(const Problem& p, const std::vector<int>& order)
{
    std::vector<Block> blocks;
    for (int s : order) {
        int best = -1;
        double bestA = 0;
        for (int b = 0; b < static_cast<int>(blocks.size()); ++b) {
            if (blocks[b].colours.CountWith(p.sets[s]) > p.capacity) continue;
            const double a = Affinity(blocks[b].colours, p, s);
            if (a > bestA) best = b, bestA = a;
        }
        if (best >= 0 && 2 * bestA >= Weight(p, p.sets[static_cast<std::size_t>(s)]))
            Place(blocks[static_cast<std::size_t>(best)], p, s);
        else blocks.push_back(Block{Bits(p.sets[s]), p.sizes[static_cast<std::size_t>(s)], {s}});
        if (blocks.size() > 4 * p.most) return {}; // fragments past any merging: given up
    }
    for (;;) {
        int ba = -1, bb = -1;
        double bestShared = -1;
        for (int a = 0; a < static_cast<int>(blocks.size()); ++a)
            for (int b = a + 1; b < static_cast<int>(blocks.size()); ++b) {
                if (blocks[a].colours.CountWith(blocks[b].colours) > p.capacity) continue;
                const double w = Shared(p, blocks[a].colours, blocks[b].colours);
                if (w > bestShared) ba = a, bb = b, bestShared = w;
            }
        if (ba < 0) break;
        for (int s : blocks[static_cast<std::size_t>(bb)].members) Place(blocks[static_cast<std::size_t>(ba)], p, s);
        blocks.erase(blocks.begin() + bb);
    }
    return blocks;
}

// Empties blocks into the others, fewest members first, while one can be emptied.
void EmptyBlocks(std::vector<Block>& blocks, const Problem& p)
{
    for (bool emptied = true; emptied && blocks.size() > 1;) {
        emptied = false;
        std::vector<int> order(blocks.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return blocks[a].members.size() < blocks[b].members.size(); });
        for (int victim : order) {
            std::vector<Block> trial = blocks;
            bool all = true;
            for (int s : blocks[static_cast<std::size_t>(victim)].members) {
                const int b = BestFit(trial, p, s, victim);
                if (b < 0) {
                    all = false;
                    break;
                }
                Place(trial[static_cast<std::size_t>(b)], p, s);
            }
            if (!all) continue;
            trial.erase(trial.begin() + victim);
            blocks = std::move(trial);
            emptied = true;
            break;
        }
    }
}

// Fewest blocks for few sets: each set into a block it fits or a new one, pruned by the
// best count so far; gives up after a bounded number of steps.
struct Exact {
    const Problem& p;
    std::vector<int> order;
    std::vector<Block> best;
    std::vector<Block> now;
    long steps = 0;
    static constexpr long kMaxSteps = 2'000'000;

    void Search(std::size_t k)
    {
        if (++steps > kMaxSteps || now.size() >= best.size()) return;
        if (k == order.size()) {
            best = now;
            return;
        }
        const int s = order[k];
        for (std::size_t b = 0; b < now.size(); ++b) {
            if (now[b].colours.CountWith(p.sets[static_cast<std::size_t>(s)]) > p.capacity) continue;
            const Block kept = now[b];
            Place(now[b], p, s);
            Search(k + 1);
            now[b] = kept;
        }
        now.push_back(Block{p.sets[static_cast<std::size_t>(s)], p.sizes[static_cast<std::size_t>(s)], {s}});
        Search(k + 1);
        now.pop_back();
    }
};

int LowerBound(const Problem& p, std::size_t colours)
{
    int bound = static_cast<int>((colours + static_cast<std::size_t>(p.capacity) - 1)
                                 / static_cast<std::size_t>(p.capacity));
    // Sets no two of which share a block need a block each: a greedy clique, largest first.
    std::vector<int> clique;
    for (std::size_t s = 0; s < p.sets.size() && clique.size() <= p.most; ++s) {
        bool apart = true;
        for (int c : clique) apart = apart && p.sets[s].CountWith(p.sets[static_cast<std::size_t>(c)]) > p.capacity;
        if (apart) clique.push_back(static_cast<int>(s));
    }
    return std::max(bound, static_cast<int>(clique.size()));
}

std::vector<Block> Solve(const Problem& p, std::size_t colours)
{
    std::vector<int> order(p.sets.size());
    std::iota(order.begin(), order.end(), 0); // the sets come largest first
    const int bound = LowerBound(p, colours);
    std::vector<Block> best = Greedy(p, order); // stops past p.most blocks
    if (best.size() <= p.most) EmptyBlocks(best, p);
    if (std::vector<Block> near = ByAffinity(p, order); !near.empty()) {
        EmptyBlocks(near, p);
        if (near.size() < best.size()) best = std::move(near);
    }
    if (best.size() > p.most) return best; // hopeless: said as it stands, quickly
    std::mt19937 random(0x5EED);
    for (int round = 0; round < 24 && static_cast<int>(best.size()) > bound; ++round) {
        // Another order: the same sizes first, shuffled among themselves, or any order.
        std::vector<int> other = order;
        std::shuffle(other.begin(), other.end(), random);
        if (round % 2 == 0)
            std::stable_sort(other.begin(), other.end(), [&](int a, int b) { return p.sizes[a] > p.sizes[b]; });
        std::vector<Block> blocks = round % 4 < 2 ? ByAffinity(p, other) : Greedy(p, other);
        if (blocks.empty() || blocks.size() > p.most) continue;
        EmptyBlocks(blocks, p);
        if (blocks.size() < best.size()) best = std::move(blocks);
    }
    if (static_cast<int>(best.size()) > bound && p.sets.size() <= 40) {
        Exact exact{p, order, best, {}};
        exact.Search(0);
        best = std::move(exact.best);
    }
    return best;
}

// The maximal sets, largest first (a subset fits wherever its superset does), and each
// colour's weight: 1 over the sets it is in.
Problem MakeProblem(const std::vector<Bits>& all, const std::vector<ColourSet>& sets, std::size_t colours, int capacity,
                    int limit)
{
    std::vector<std::size_t> byColours(all.size());
    std::iota(byColours.begin(), byColours.end(), 0);
    std::stable_sort(byColours.begin(), byColours.end(), [&](std::size_t a, std::size_t b) {
        return sets[a].size() != sets[b].size() ? sets[a].size() > sets[b].size() : all[a] < all[b];
    });
    Problem p;
    p.capacity = capacity;
    p.most = static_cast<std::size_t>(4 * std::max(limit, 1));
    // Dropping subsets compares every pair: left to the placing (a subset adds nothing to
    // its superset's block) when there are very many sets.
    const bool dropSubsets = all.size() <= 20000;
    for (std::size_t i : byColours) {
        bool within = false;
        for (std::size_t k = 0; dropSubsets && k < p.sets.size() && !within; ++k) within = all[i].Within(p.sets[k]);
        if (within) continue;
        p.sets.push_back(all[i]);
        p.sizes.push_back(static_cast<int>(sets[i].size()));
    }
    p.weight.assign(colours, 0);
    for (const Bits& set : p.sets) {
        std::vector<std::size_t> m;
        set.ForEachShared(set, [&](std::size_t c) {
            m.push_back(c);
            p.weight[c] += 1;
        });
        p.members.push_back(std::move(m));
    }
    for (double& w : p.weight) w = w > 0 ? 1 / w : 0;
    return p;
}

Packing Unpack(const std::vector<Block>& blocks, const std::vector<Bits>& all,
               const std::vector<std::uint32_t>& colourOf)
{
    Packing out;
    for (const Block& b : blocks) {
        ColourSet colours;
        b.colours.ForEachShared(b.colours, [&](std::size_t n) { colours.push_back(colourOf[n]); });
        out.blocks.push_back(std::move(colours));
    }
    out.complete = true;
    for (const Bits& s : all) {
        int at = -1;
        for (std::size_t b = 0; b < blocks.size() && at < 0; ++b)
            if (s.Within(blocks[b].colours)) at = static_cast<int>(b);
        out.blockOf.push_back(at);
        out.complete = out.complete && at >= 0;
    }
    return out;
}

} // namespace

Packing PackColourSets(const std::vector<ColourSet>& sets, int capacity, int limit)
{
    // Colours to dense numbers, in colour order.
    std::map<std::uint32_t, std::size_t> number;
    for (const ColourSet& s : sets)
        for (std::uint32_t c : s) number.emplace(c, 0);
    std::vector<std::uint32_t> colourOf;
    for (auto& [c, n] : number) {
        n = colourOf.size();
        colourOf.push_back(c);
    }
    const std::size_t words = (colourOf.size() + 63) / 64;
    std::vector<Bits> all;
    for (const ColourSet& s : sets) {
        Bits b(words);
        for (std::uint32_t c : s) b.Set(number[c]);
        all.push_back(std::move(b));
    }
    const Problem p = MakeProblem(all, sets, colourOf.size(), capacity, limit);
    return Unpack(Solve(p, colourOf.size()), all, colourOf);
}
