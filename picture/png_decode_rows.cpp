#include "picture/png_decode_rows.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/ordered_pipeline.h"
#include "picture/png_bounds.h"
#include "platform/cores.h"

namespace {

constexpr PngPass kAdam7[] = {{0, 0, 8, 8, 0, 0}, {4, 0, 8, 8, 0, 0}, {0, 4, 4, 8, 0, 0}, {2, 0, 4, 4, 0, 0},
                              {0, 2, 2, 4, 0, 0}, {1, 0, 2, 2, 0, 0}, {0, 1, 1, 2, 0, 0}};

std::uint32_t Steps(std::uint32_t size, std::uint32_t start, std::uint32_t step)
{
    return size > start ? (size - start + step - 1) / step : 0;
}

std::size_t RowBytes(std::uint32_t columns, int pixelBits)
{
    return static_cast<std::size_t>((std::uint64_t{columns} * static_cast<std::uint64_t>(pixelBits) + 7) / 8);
}

// The IDAT chunks as one stream, handed out exactly as asked.
class Inflater {
public:
    explicit Inflater(const std::vector<std::string_view>& idat) : m_idat(idat)
    {
        m_ok = inflateInit(&m_z) == Z_OK;
        // The chunks' CRCs have checked every byte already: zlib's own sum would only cost time.
        if (m_ok) inflateValidate(&m_z, 0);
    }
    ~Inflater()
    {
        if (m_ok) inflateEnd(&m_z);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Exactly n bytes, or false when the data is broken or ends first.
    bool Fill(std::uint8_t* out, std::size_t n)
    {
        if (!m_ok) return false;
        m_z.next_out = out;
        m_z.avail_out = static_cast<uInt>(n);
        while (m_z.avail_out > 0) {
            if (m_z.avail_in == 0) {
                if (!NextChunk()) return false;
                continue;
            }
            const int ret = inflate(&m_z, Z_NO_FLUSH);
            if (ret == Z_STREAM_END) return m_z.avail_out == 0;
            if (ret != Z_OK) return false; // broken, or no way forward with bytes left
        }
        return true;
    }

    // True when no byte follows the last one taken: whatever follows (the stream's end, or
    // bytes that do not inflate) is not read further, so a stream of rows and then a flood
    // is refused at its first extra byte.
    bool NothingMore()
    {
        if (!m_ok) return false;
        std::uint8_t extra = 0;
        m_z.next_out = &extra;
        m_z.avail_out = 1;
        for (;;) {
            if (m_z.avail_in == 0) {
                if (!NextChunk()) return true;
                continue;
            }
            const int ret = inflate(&m_z, Z_NO_FLUSH);
            if (m_z.avail_out == 0) return false;
            if (ret != Z_OK) return true;
        }
    }

private:
    bool NextChunk()
    {
        if (m_next == m_idat.size()) return false;
        const std::string_view chunk = m_idat[m_next++];
        m_z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.data()));
        m_z.avail_in = static_cast<uInt>(chunk.size());
        return true;
    }

    const std::vector<std::string_view>& m_idat;
    z_stream m_z{};
    std::size_t m_next = 0;
    bool m_ok = false;
};

std::uint8_t Paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// PNG's five filters undone in place; `prev` is the row above in the same pass (zeros for
// the first). `bpp` is the bytes of one pixel, at least 1.
bool Unfilter(int type, std::uint8_t* row, const std::uint8_t* prev, std::size_t n, std::size_t bpp)
{
    switch (type) {
    case 0: return true;
    case 1:
        for (std::size_t i = bpp; i < n; ++i) row[i] = static_cast<std::uint8_t>(row[i] + row[i - bpp]);
        return true;
    case 2:
        for (std::size_t i = 0; i < n; ++i) row[i] = static_cast<std::uint8_t>(row[i] + prev[i]);
        return true;
    case 3:
        for (std::size_t i = 0; i < n; ++i) {
            const int left = i >= bpp ? row[i - bpp] : 0;
            row[i] = static_cast<std::uint8_t>(row[i] + ((left + prev[i]) >> 1));
        }
        return true;
    case 4:
        for (std::size_t i = 0; i < n; ++i) {
            const int left = i >= bpp ? row[i - bpp] : 0;
            const int corner = i >= bpp ? prev[i - bpp] : 0;
            row[i] = static_cast<std::uint8_t>(row[i] + Paeth(left, prev[i], corner));
        }
        return true;
    default: return false;
    }
}

// The inflated stream in pieces a size that stays in a core's cache.
constexpr std::size_t kPieceBytes = 128 << 10;
constexpr std::uint64_t kThreadFrom = 4 << 20;

struct Piece {
    std::vector<std::uint8_t> bytes;
    std::size_t size = 0;
    bool ok = false; // inflated whole (and, the last, with nothing after it)
};

// The passes' rows put together from the inflated stream as it comes, each unfiltered once
// whole and handed on: only two rows of the widest pass are held.
class RowMaker {
public:
    RowMaker(std::vector<PngPass> passes, int pixelBits, PngRawRowSink take, void* context)
        : m_passes(std::move(passes)), m_pixelBits(pixelBits),
          m_bpp(static_cast<std::size_t>(std::max(1, pixelBits / 8))), m_take(take), m_context(context)
    {
        std::size_t widest = 0;
        for (const PngPass& p : m_passes) widest = std::max(widest, RowBytes(p.columns, pixelBits));
        // Each row with its filter byte in front.
        m_a.resize(widest + 1);
        m_b.resize(widest + 1);
        m_row = m_a.data();
        m_prev = m_b.data();
        StartPass();
    }
    RowMaker(const RowMaker&) = delete;
    RowMaker& operator=(const RowMaker&) = delete;

    // The stream's next n bytes. False at a filter type that is not 0-4 or when `take` said stop.
    bool Take(const std::uint8_t* data, std::size_t n)
    {
        while (n > 0 && m_pass < m_passes.size()) {
            const std::size_t part = std::min(n, m_need - m_have);
            std::memcpy(m_row + m_have, data, part);
            m_have += part;
            data += part;
            n -= part;
            if (m_have < m_need) break;
            const PngPass& p = m_passes[m_pass];
            if (!Unfilter(m_row[0], m_row + 1, m_prev + 1, m_need - 1, m_bpp)) return false;
            if (!m_take(m_context, p, m_j, m_row + 1)) return false;
            std::swap(m_row, m_prev);
            m_have = 0;
            if (++m_j == p.rows) {
                ++m_pass;
                StartPass();
            }
        }
        return true;
    }

private:
    void StartPass()
    {
        m_j = 0;
        if (m_pass == m_passes.size()) return;
        m_need = RowBytes(m_passes[m_pass].columns, m_pixelBits) + 1;
        std::memset(m_prev, 0, m_need);
    }

    std::vector<PngPass> m_passes;
    int m_pixelBits;
    std::size_t m_bpp;
    PngRawRowSink m_take;
    void* m_context;
    std::vector<std::uint8_t> m_a, m_b;
    std::uint8_t* m_row = nullptr;
    std::uint8_t* m_prev = nullptr;
    std::size_t m_pass = 0;
    std::uint32_t m_j = 0;
    std::size_t m_need = 0;
    std::size_t m_have = 0;
};

} // namespace

std::vector<PngPass> PngPasses(std::uint32_t width, std::uint32_t height, bool interlaced)
{
    std::vector<PngPass> passes;
    if (!interlaced) {
        passes.push_back({0, 0, 1, 1, width, height});
        return passes;
    }
    for (PngPass p : kAdam7) {
        p.columns = Steps(width, p.x0, p.dx);
        p.rows = Steps(height, p.y0, p.dy);
        if (p.columns != 0 && p.rows != 0) passes.push_back(p);
    }
    return passes;
}

bool DecodePngRows(const std::vector<std::string_view>& idat, std::uint32_t width, std::uint32_t height, int pixelBits,
                   bool interlaced, PngRawRowSink take, void* context, int inflaters)
{
    RowMaker rows(PngPasses(width, height, interlaced), pixelBits, take, context);
    const std::uint64_t total = PngInflatedBytes(width, height, pixelBits, interlaced);
    const std::size_t pieceBytes = static_cast<std::size_t>(std::min<std::uint64_t>(kPieceBytes, total));
    const int pieces = static_cast<int>((total + pieceBytes - 1) / pieceBytes);
    // Inflating is most of the work and cannot be shared: one thread inflates the next
    // pieces while this one makes rows of the last. A small picture is not worth a thread.
    if (inflaters == kInflatersByMachine) inflaters = total >= kThreadFrom && platform::UsableCores() > 1 ? 1 : 0;
    inflaters = std::clamp(inflaters, 0, 1); // one stream: pieces are inflated in turn
    Inflater in(idat);
    bool broken = false;
    OrderedPipeline<Piece> pipeline(pieces, inflaters, [&] { return Piece{std::vector<std::uint8_t>(pieceBytes)}; });
    return pipeline.Run(
        [&](Piece& piece, int item, int) {
            piece.size = static_cast<std::size_t>(std::min<std::uint64_t>(pieceBytes, total - item * pieceBytes));
            piece.ok = !broken && in.Fill(piece.bytes.data(), piece.size) && (item + 1 < pieces || in.NothingMore());
            broken = !piece.ok;
        },
        [&](const Piece& piece, int) { return piece.ok && rows.Take(piece.bytes.data(), piece.size); });
}
