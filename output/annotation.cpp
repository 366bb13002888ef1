#include "output/annotation.h"

#include <array>
#include <cassert>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "output/digit_font.h"

namespace annotation {
namespace {

enum class Ink : std::uint8_t { None, White, Stroke };
using GlyphInks = std::array<std::array<Ink, 64>, 16>;

GlyphInks CompileGlyphs()
{
    GlyphInks inks{};
    for (int d = 0; d < 16; ++d) {
        for (int r = 0; r < 8; ++r) {
            const char* row = digit_font::GlyphRow(d, r);
            for (int c = 0; c < 8; ++c)
                inks[d][static_cast<std::size_t>(8 * r + c)] = row[c] == 'o'   ? Ink::White
                                                               : row[c] == 'X' ? Ink::Stroke
                                                                               : Ink::None;
        }
    }
    return inks;
}

const GlyphInks& Glyphs()
{
    static const GlyphInks inks = CompileGlyphs();
    return inks;
}

constexpr std::uint32_t kWhite = 0xFFFFFF;

// Colour of every index as the file stores a pixel: blue, green, red.
std::array<std::array<std::uint8_t, 3>, 256> ColourLookup(const DibImage& from)
{
    std::array<std::array<std::uint8_t, 3>, 256> lut{};
    for (std::size_t i = 0; i < lut.size() && i < from.ColorTable().size(); ++i) {
        const RgbQuad q = from.ColorTable()[i];
        lut[i] = {q.rgbBlue, q.rgbGreen, q.rgbRed};
    }
    return lut;
}

// Source row sy as picture row 2sy: every pixel twice.
void FillDoubledRow(const DibImage& from, int sy, std::vector<std::uint8_t>& indices,
                    const std::array<std::array<std::uint8_t, 3>, 256>& lut, std::uint8_t* row)
{
    const int w = from.Width();
    if (from.BitCount() <= 8) {
        from.ReadIndices(0, sy, w, indices.data());
        for (int x = 0; x < w; ++x) {
            const auto& c = lut[indices[static_cast<std::size_t>(x)]];
            std::memcpy(row + 6 * static_cast<std::size_t>(x), c.data(), 3);
            std::memcpy(row + 6 * static_cast<std::size_t>(x) + 3, c.data(), 3);
        }
        return;
    }
    for (int x = 0; x < w; ++x) {
        const RgbQuad q = from.GetPixelColor(x, sy);
        const std::uint8_t c[3] = {q.rgbBlue, q.rgbGreen, q.rgbRed};
        std::memcpy(row + 6 * static_cast<std::size_t>(x), c, 3);
        std::memcpy(row + 6 * static_cast<std::size_t>(x) + 3, c, 3);
    }
}

void DrawGrid(Band& band)
{
    for (int y = band.Top(); y < band.Top() + band.Rows(); ++y) {
        std::uint8_t* row = band.Row(y);
        if (y % 16 == 0) {
            std::memset(row, 0, 3 * static_cast<std::size_t>(band.Width()));
            continue;
        }
        for (int x = 0; x < band.Width(); x += 16) std::memset(row + 3 * static_cast<std::size_t>(x), 0, 3);
    }
}

std::string FileHeaders(int w, int h)
{
    const BmpHeaders headers = PlainBmpHeaders(w, h, 24);
    std::string bytes;
    AppendFileHeader(bytes, headers.file);
    AppendInfoHeader(bytes, headers.info);
    return bytes;
}

} // namespace

void DrawDigit(Band& band, int x, int y, int digit, std::uint32_t colour)
{
    assert(band.Holds(x, y) && band.Holds(x + 7, y + 7));
    const auto& inks = Glyphs()[static_cast<std::size_t>(digit & 15)];
    // A million cells carry three glyphs each: one row address per glyph row, not per pixel.
    for (int r = 0; r < 8; ++r) {
        std::uint8_t* p = band.Row(y + r) + 3 * static_cast<std::size_t>(x);
        for (int c = 0; c < 8; ++c, p += 3) {
            const Ink ink = inks[static_cast<std::size_t>(8 * r + c)];
            if (ink == Ink::None) continue;
            const std::uint32_t rgb = ink == Ink::White ? kWhite : colour;
            p[0] = static_cast<std::uint8_t>(rgb);
            p[1] = static_cast<std::uint8_t>(rgb >> 8);
            p[2] = static_cast<std::uint8_t>(rgb >> 16);
        }
    }
}

std::uint64_t DoubledFileBytes(int w, int h)
{
    return 54 + RowBytesFor(2 * static_cast<std::int64_t>(w), 24) * 2 * static_cast<std::uint64_t>(h);
}

namespace {

// Band k of the doubled picture: the source rows it covers, the grid, the labels.
void DrawBand(const DibImage& from, Band& band, int k, std::vector<std::uint8_t>& indices,
              const std::array<std::array<std::uint8_t, 3>, 256>& lut, const DrawLabels& drawLabels)
{
    const int top = 16 * k;
    band.Reset(top, std::min(16, 2 * from.Height() - top));
    // Rows come in pairs (h is even and bands start on even rows): one source row each.
    for (int y = top; y < top + band.Rows(); y += 2) {
        FillDoubledRow(from, y / 2, indices, lut, band.Row(y));
        std::memcpy(band.Row(y + 1), band.Row(y), band.Stride());
    }
    DrawGrid(band);
    drawLabels(band, k);
}

// Bands are drawn on worker threads, each a few bands ahead of the writing, and written
// in file order on the calling thread, so drawing and the system's copying and disk
// work overlap on both cores. Every band is drawn by the same code whatever thread
// draws it, so the bytes never depend on the timing.
class BandPipeline {
public:
    BandPipeline(int bandCount, int drawers, int width, std::size_t stride) : m_count(bandCount), m_drawers(drawers)
    {
        for (int i = 0; i < kSlotsPerDrawer * drawers; ++i) m_slots.emplace_back(width, stride);
    }

    // draw(band, k) for every band from the last to the first; write(band) in that
    // order. False when a write failed.
    template <typename Draw, typename Write>
    bool Run(const Draw& draw, const Write& write)
    {
        std::vector<std::thread> threads;
        try {
            for (int t = 0; t < m_drawers; ++t) threads.emplace_back([this, t, &draw] { DrawShare(t, draw); });
        } catch (const std::system_error&) {
            // No thread to spare: every band drawn and written in turn.
            Stop();
            for (std::thread& th : threads) th.join();
            Band& band = m_slots.front().band;
            for (int seq = 0; seq < m_count; ++seq) {
                draw(band, m_count - 1 - seq);
                if (!write(band)) return false;
            }
            return true;
        }
        bool ok = true;
        try {
            for (int seq = 0; seq < m_count && ok; ++seq) {
                Slot& slot = SlotOf(seq);
                {
                    std::unique_lock lock(m_mutex);
                    m_changed.wait(lock, [&] { return slot.ready; });
                }
                ok = write(slot.band);
                {
                    const std::lock_guard lock(m_mutex);
                    slot.ready = false;
                    m_written = seq + 1;
                }
                m_changed.notify_all();
            }
        } catch (...) {
            // The drawers end before the exception leaves, so it can be answered as a failure.
            Stop();
            for (std::thread& th : threads) th.join();
            throw;
        }
        if (!ok) Stop();
        for (std::thread& th : threads) th.join();
        return ok;
    }

    static constexpr int kSlotsPerDrawer = 2;

private:
    struct Slot {
        Slot(int width, std::size_t stride) : band(width, stride) {}
        Band band;
        bool ready = false;
    };

    Slot& SlotOf(int seq) { return m_slots[static_cast<std::size_t>(seq) % m_slots.size()]; }

    // Drawer t draws sequence numbers t, t + drawers, ...; a slot is reused only after
    // the band it held was written.
    template <typename Draw>
    void DrawShare(int t, const Draw& draw)
    {
        const int slots = static_cast<int>(m_slots.size());
        for (int seq = t; seq < m_count; seq += m_drawers) {
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [&] { return m_stop || seq < m_written + slots; });
                if (m_stop) return;
            }
            Slot& slot = SlotOf(seq);
            draw(slot.band, m_count - 1 - seq);
            {
                const std::lock_guard lock(m_mutex);
                slot.ready = true;
            }
            m_changed.notify_all();
        }
    }

    void Stop()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
    }

    int m_count;
    int m_drawers;
    std::deque<Slot> m_slots;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_written = 0;
    bool m_stop = false;
};

constexpr int kMaxDrawers = 2;

// One drawer beside the writing thread; a second where a spare core may take it.
int DrawerCount()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return cores >= 4 ? kMaxDrawers : 1;
}

} // namespace

std::uint64_t DoubledWorkingBytes(int w)
{
    const std::uint64_t band = 16 * RowBytesFor(2 * static_cast<std::int64_t>(w), 24);
    return kMaxDrawers * (BandPipeline::kSlotsPerDrawer * band + static_cast<std::uint64_t>(w));
}

bool WriteDoubled(const DibImage& from, platform::ByteSink& out, const DrawLabels& drawLabels)
{
    const int w = 2 * from.Width();
    const int h = 2 * from.Height();
    const std::uint64_t fileBytes = DoubledFileBytes(from.Width(), from.Height());
    if (fileBytes > 0xFFFFFFFFu || DoubledWorkingBytes(from.Width()) > kMaxWorkingBytes) return false;
    const std::size_t stride = static_cast<std::size_t>(RowBytesFor(w, 24));
    if (!out.Write(FileHeaders(w, h))) return false;

    const auto lut = ColourLookup(from);
    const int bands = (h + 15) / 16;
    const int drawers = DrawerCount();
    std::vector<std::vector<std::uint8_t>> indices(static_cast<std::size_t>(drawers),
                                                   std::vector<std::uint8_t>(static_cast<std::size_t>(from.Width())));
    BandPipeline pipeline(bands, drawers, w, stride);
    return pipeline.Run(
        [&](Band& band, int k) {
            // Each drawer keeps to the bands k with the same remainder, so its row buffer is its own.
            DrawBand(from, band, k, indices[static_cast<std::size_t>((bands - 1 - k) % drawers)], lut, drawLabels);
        },
        [&](const Band& band) { return out.Write(band.Data(), band.Bytes()); });
}

} // namespace annotation
