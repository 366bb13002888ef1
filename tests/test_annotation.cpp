#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "output/annotation.h"
#include "test_engine_helpers.h"

using namespace enginetest;

namespace {

// A source of 8 x 200 pixels: its doubled picture has 25 bands, more than the drawing
// threads keep at once.
constexpr int kSourceHeight = 200;
constexpr int kBands = 2 * kSourceHeight / 16;

void MakeSource(DibImage& d) { ASSERT_TRUE(d.Create(8, kSourceHeight, 8)); }

// Refuses the write numbered `refuse` (0 is the headers) and counts every write asked for.
class RefusingSink final : public platform::ByteSink {
public:
    using ByteSink::Write;
    explicit RefusingSink(int refuse) : m_refuse(refuse) {}
    bool Write(const void*, std::size_t) override { return m_writes++ < m_refuse; }
    int Writes() const { return m_writes; }

private:
    int m_refuse;
    int m_writes = 0;
};

// Each band marks its own first row with its number: a band drawn twice, lost or
// written out of order shows in the file.
TEST(WriteDoubled, BandsAreWrittenInFileOrderWhicheverThreadDrewThem)
{
    DibImage source;
    MakeSource(source);
    std::mutex mutex;
    std::vector<int> drawn;
    platform::StringSink sink;
    ASSERT_TRUE(annotation::WriteDoubled(source, sink, [&](annotation::Band& band, int k) {
        band.Set(5, 16 * k + 1, static_cast<std::uint32_t>(0x100 + k));
        const std::lock_guard lock(mutex);
        drawn.push_back(k);
    }));
    const Rgb24File pic(sink.bytes);
    ASSERT_EQ(pic.Size(), annotation::DoubledFileBytes(8, kSourceHeight));
    for (int k = 0; k < kBands; ++k) {
        EXPECT_EQ(pic.At(5, 16 * k + 1), static_cast<std::uint32_t>(0x100 + k)) << k;
        EXPECT_EQ(pic.At(5, 16 * k + 2), 0u) << k;
    }
    std::sort(drawn.begin(), drawn.end());
    std::vector<int> every(kBands);
    for (int k = 0; k < kBands; ++k) every[static_cast<std::size_t>(k)] = k;
    EXPECT_EQ(drawn, every);
}

// A refused write ends the picture at once, whichever band it hit, with the drawing
// threads stopped rather than left waiting.
TEST(WriteDoubled, ARefusedWriteStopsTheWholePicture)
{
    DibImage source;
    MakeSource(source);
    for (int refuse : {0, 1, 2, kBands / 2, kBands}) {
        SCOPED_TRACE(refuse);
        RefusingSink sink(refuse);
        EXPECT_FALSE(annotation::WriteDoubled(source, sink, [](annotation::Band&, int) {}));
        EXPECT_EQ(sink.Writes(), refuse + 1);
    }
}

// A drawing that fails, in the first band drawn or a later one, stops every drawer and the
// writing at once and reaches the caller, however many threads draw: nothing waits for a
// band that will never come.
TEST(WriteDoubled, AFailedDrawingReachesTheCallerFromAnyThread)
{
    DibImage source;
    MakeSource(source);
    for (int drawers : {0, 1, 3}) {
        for (int failing : {kBands - 1, kBands / 2, 0}) {
            SCOPED_TRACE(testing::Message() << drawers << " drawers, band " << failing);
            platform::StringSink sink;
            const auto draw = [&](annotation::Band&, int k) {
                if (k == failing) throw std::runtime_error("drawing failed");
            };
            EXPECT_THROW(annotation::WriteDoubled(source, sink, draw, {std::size_t{1} << 20, drawers}),
                         std::runtime_error);
            EXPECT_LT(sink.bytes.size(), annotation::DoubledFileBytes(8, kSourceHeight));
        }
    }
}

// The same refusal with every number of drawers, the pieces one row each.
TEST(WriteDoubled, ARefusedWriteStopsEveryDrawer)
{
    DibImage source;
    MakeSource(source);
    for (int drawers : {0, 1, 3}) {
        for (int refuse : {1, 7, 2 * kSourceHeight}) {
            SCOPED_TRACE(testing::Message() << drawers << " drawers, write " << refuse);
            RefusingSink sink(refuse);
            EXPECT_FALSE(annotation::WriteDoubled(source, sink, [](annotation::Band&, int) {}, {48, drawers}));
            EXPECT_EQ(sink.Writes(), refuse + 1);
        }
    }
}

} // namespace
