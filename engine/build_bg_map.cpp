#include <algorithm>
#include <array>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "convert/pattern_matcher.h"
#include "engine/ChipMaker.h"
#include "text/messages.h"

namespace {

// Entries the source does not have (none loaded, true colour, past 2^bits) are black.
RgbQuad SourceEntry(const DibImage& src, int i)
{
    if (!src.IsValid() || src.BitCount() >= 24 || i >= (1 << src.BitCount())) return RgbQuad{};
    const std::size_t k = static_cast<std::size_t>(i);
    return k < src.ColorTable().size() ? src.ColorTable()[k] : RgbQuad{};
}

void CopyColourTable(const DibImage& src, DibImage& chip)
{
    for (int i = 0; i < 256; ++i) chip.SetTableEntry(i, SourceEntry(src, i));
}

void BlankPatternZero(DibImage& chip)
{
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) chip.SetPixelIndex(x, y, 0);
}

// About this many cells a band: two bands of facts stay near a megabyte.
constexpr std::size_t kBandCells = 8192;

// Visits the cells of a mapW x mapH map in ForEachCellTwoByTwo's order: `study` (which
// must only read) works out each cell's facts a band of whole 2x2 rows ahead on a second
// thread, `use` takes them in order and returns false to stop. Without a thread the bands
// are studied and used in turn.
// Map rows in one band: whole 2x2 rows of about kBandCells cells.
int BandRows(int mapW)
{
    return 2 * std::max(1, static_cast<int>(kBandCells / (2 * static_cast<std::size_t>(std::max(mapW, 1)))));
}

template <class Study, class Use>
void StudyAhead(int mapW, int mapH, const Study& study, const Use& use)
{
    using Facts = PatternMatcher::CellFacts;
    const int bandRows = BandRows(mapW);
    const int bands = (mapH + bandRows - 1) / bandRows;
    const auto eachCell = [&](int band, auto&& visit) {
        const int y0 = band * bandRows;
        ForEachCellTwoByTwo(mapW, std::min(bandRows, mapH - y0), [&](int cx, int cy) { visit(cx, y0 + cy); });
    };
    const auto studyBand = [&](int band, std::vector<Facts>& facts) {
        facts.clear();
        eachCell(band, [&](int cx, int cy) { facts.push_back(study(cx, cy)); });
    };
    // Reserved whole, so the worker never allocates.
    std::array<std::vector<Facts>, 2> slots;
    for (auto& slot : slots)
        slot.reserve(static_cast<std::size_t>(std::min(bandRows, mapH)) * static_cast<std::size_t>(mapW));
    std::mutex mutex;
    std::condition_variable changed;
    int studied = 0; // bands whose facts are ready
    int used = 0;    // bands the caller is done with
    bool stop = false;
    std::thread worker;
    try {
        worker = std::thread([&] {
            for (int band = 0; band < bands; ++band) {
                {
                    std::unique_lock lock(mutex);
                    changed.wait(lock, [&] { return stop || band - used < 2; });
                    if (stop) return;
                }
                studyBand(band, slots[static_cast<std::size_t>(band % 2)]);
                {
                    std::lock_guard lock(mutex);
                    studied = band + 1;
                }
                changed.notify_all();
            }
        });
    } catch (const std::system_error&) {
    }
    // However the loop ends, an exception of `use` included, the worker is stopped and joined.
    struct Join {
        std::function<void()> stop;
        ~Join() { stop(); }
    } join{[&] {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        changed.notify_all();
        if (worker.joinable()) worker.join();
    }};
    bool going = true;
    for (int band = 0; band < bands && going; ++band) {
        std::vector<Facts>& facts = slots[static_cast<std::size_t>(band % 2)];
        if (worker.joinable()) {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return studied > band; });
        } else {
            studyBand(band, facts);
        }
        std::size_t i = 0;
        eachCell(band, [&](int cx, int cy) {
            if (going) going = use(facts[i++], cx, cy);
        });
        {
            std::lock_guard lock(mutex);
            used = band + 1;
            stop = !going;
        }
        changed.notify_all();
    }
}

} // namespace

std::uint64_t BuildWorkingBytes(int mapW, int mapH)
{
    const auto w = static_cast<std::uint64_t>(std::max(mapW, 0));
    const auto h = static_cast<std::uint64_t>(std::max(mapH, 0));
    const auto rows = static_cast<std::uint64_t>(std::min(BandRows(mapW), std::max(mapH, 0)));
    return 2 * rows * w * sizeof(PatternMatcher::CellFacts) + w * h * sizeof(BgMapEntry);
}

IndexBlock ChipMaker::ReadCell(int cx, int cy) const
{
    if (m_srcImage.BitCount() > 8) return PatternMatcher::ReadBlock(m_srcImage, 8 * cx, 8 * cy);
    IndexBlock cell;
    std::uint8_t row[8];
    for (int y = 0; y < 8; ++y) {
        m_srcImage.ReadIndices(8 * cx, 8 * cy + y, 8, row);
        for (int x = 0; x < 8; ++x) cell[static_cast<std::size_t>(8 * y + x)] = row[x];
    }
    return cell;
}

CRes ChipMaker::BuildBgMap(const BgMapOptions& options)
{
    if (CRes res = CheckWorkingMemory(false); !res.m_bOK) return res;
    CLogFile* const log = options.log;
    if (!options.keepPatterns) {
        CRes res = PrepareImages();
        if (!res.m_bOK) return res;
    }
    m_convImage.BeginEdit();
    CopyColourTable(m_srcImage, m_convImage);
    BlankPatternZero(m_convImage);
    m_nDefCount = options.startNumber >= 1 ? options.startNumber : 1;

    const int mapW = MapWidth();
    const int mapH = MapHeight();
    if (log) {
        log->Printf("画像サイズ　　：(%d, %d)\n", m_srcImage.Width(), m_srcImage.Height());
        log->Printf("BGマップサイズ：(%d, %d)\n", mapW, mapH);
    }
    m_bgMap.assign(static_cast<std::size_t>(mapW) * static_cast<std::size_t>(mapH), BgMapEntry{});

    PatternMatcher matcher(m_convImage, m_nDefCount, options.matchBlock, m_search);
    const char* failure = nullptr;
    FailurePlace place;
    m_nMixedCells = 0;
    // Cells are studied a band ahead on a second thread; the lookups and definitions then
    // run in the cells' 2x2 order, so the numbering is the one-thread numbering.
    StudyAhead(
        mapW, mapH, [&](int cx, int cy) { return PatternMatcher::Study(ReadCell(cx, cy), options.matchBlock); },
        [&](const PatternMatcher::CellFacts& facts, int cx, int cy) {
            if (facts.mixesBlocks) ++m_nMixedCells;
            const PatternMatcher::Outcome out = matcher.MatchStudied(
                facts, [&] { return ReadCell(cx, cy); }, cx, cy, options.mismatchSet, options.log);
            if (out.failure) {
                failure = out.failure;
                place = FailurePlace{cx, cy, 8 * cx, 8 * cy};
                return false;
            }
            m_bgMap[static_cast<std::size_t>(cy) * mapW + cx] = out.entry;
            return true;
        });
    m_convImage.EndEdit();
    // The matcher counts at most 1024 patterns; a start past that defines none and keeps its number.
    m_nDefCount = std::max(m_nDefCount, matcher.Count());
    // Both failures of a cell name it, so the command line can say where to look.
    if (failure) return CRes::FailureAt(failure, place);

    if (log) {
        log->Printf("定義パターン数：%d\n", m_nDefCount);
        if (m_nDefCount > 256) log->Printf("※最大のBG定義数 256 を超えています。\n");
    }
    if (m_nDefCount > 256) m_warnings.push_back({"patterns-over-256", msg::Format(msg::kWarnOver256, m_nDefCount)});
    if (m_nMixedCells > 0)
        m_warnings.push_back({"mixed-palette-blocks", msg::Format(msg::kWarnMixedBlocks, m_nMixedCells)});
    return CRes::Success();
}
