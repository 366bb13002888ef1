#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/bg_map.h"
#include "picture/DibImage.h"
#include "run_cli.h"

namespace fs = std::filesystem;

namespace {

const fs::path kReference = fs::path(VARDUNE_TEST_DATA) / "reference";

// The golden conversions that wrote a map.
std::vector<std::string> MapCases()
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(kReference))
        if (fs::exists(e.path() / "expected" / (e.path().filename().string() + ".mdt")))
            names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// info with the case's reading options (source, preset, offset, block match), run in its folder.
std::vector<std::string> InfoArgs(const fs::path& src)
{
    std::istringstream in(testsupport::ReadAll((src / "cmd.txt").string()));
    const std::vector<std::string> words{std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
    std::vector<std::string> args{"info", words.at(0), "--json", "--cells"};
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (words[i] == "--match-block") args.push_back(words[i]);
        if ((words[i] == "--offset" || words[i] == "--preset") && i + 1 < words.size())
            args.insert(args.end(), {words[i], words[i + 1]});
    }
    return args;
}

// A cell mixes blocks when a pixel other than index 0 lies outside the reference block:
// the block of its first pixel, column by column, with non-zero lower bits (0 without one).
bool MixesBlocks(const DibImage& source, int cx, int cy)
{
    int ref = -1;
    for (int x = 0; x < 8 && ref < 0; ++x)
        for (int y = 0; y < 8 && ref < 0; ++y)
            if (const int v = source.GetPixelIndex(8 * cx + x, 8 * cy + y); LowerBitsOf(v) != 0)
                ref = PaletteBlockOf(v);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (const int v = source.GetPixelIndex(8 * cx + x, 8 * cy + y);
                v != 0 && PaletteBlockOf(v) != std::max(ref, 0))
                return true;
    return false;
}

class Cells : public ::testing::TestWithParam<std::string> {};

// Every cell against the golden files: its flips, block and the low 8 bits of its pattern as
// the .mdt gives them; its whole pattern number as the chip image shows it (the cell's
// pixels, as the matching compares them, in that pattern's slot under the cell's flips); and
// its use as the numbering implies (each new pattern defined once, in the visiting order).
TEST_P(Cells, AgreeWithTheGoldenMapAndChipImage)
{
    const fs::path src = kReference / GetParam();
    const CliRun r = RunCli(InfoArgs(src), testsupport::Utf8(src));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto report = nlohmann::json::parse(r.out);
    const int columns = report["map"]["columns"];
    const int rows = report["map"]["rows"];
    const nlohmann::json& cells = report["cells"];
    ASSERT_EQ(cells.size(), static_cast<std::size_t>(columns) * rows);

    const std::string mdt = testsupport::ReadAll((src / "expected" / (GetParam() + ".mdt")).string());
    ASSERT_EQ(mdt.size(), 2 * cells.size());
    DibImage source, chip;
    ASSERT_EQ(source.ReadPicture((src / "source.bmp").string()), PictureRead::Ok);
    ASSERT_EQ(chip.ReadPicture((src / "expected" / (GetParam() + ".bmp")).string()), PictureRead::Ok);
    const std::vector<std::string> args = InfoArgs(src);
    const bool matchBlock = std::find(args.begin(), args.end(), "--match-block") != args.end();

    const int kept = report["kept"];
    std::map<int, int> newUses;
    int mixed = 0, over256 = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const nlohmann::json& c = cells[i];
        const int x = c["x"], y = c["y"], pattern = c["pattern"];
        ASSERT_EQ(x, static_cast<int>(i) % columns);
        ASSERT_EQ(y, static_cast<int>(i) / columns);
        BgMapEntry e;
        ASSERT_TRUE(
            DecodeMdtRecord(static_cast<std::uint8_t>(mdt[2 * i]), static_cast<std::uint8_t>(mdt[2 * i + 1]), e));
        EXPECT_EQ(pattern & 0xFF, e.code()) << x << "," << y;
        EXPECT_EQ(c["flipX"].get<bool>(), (e.flip() & 2) != 0) << x << "," << y;
        EXPECT_EQ(c["flipY"].get<bool>(), (e.flip() & 1) != 0) << x << "," << y;
        EXPECT_EQ(c["block"].get<int>(), e.palBlock()) << x << "," << y;
        const SlotOrigin o = PatternSlot(pattern);
        for (int py = 0; py < 8; ++py)
            for (int px = 0; px < 8; ++px) {
                const int v = source.GetPixelIndex(8 * x + px, 8 * y + py);
                const int w = chip.GetPixelIndex(o.x + FlippedX(e.flip(), px), o.y + FlippedY(e.flip(), py));
                ASSERT_EQ(matchBlock ? v : LowerBitsOf(v), matchBlock ? w : LowerBitsOf(w))
                    << "cell " << x << "," << y << " pattern " << pattern;
            }
        const std::string use = c["use"];
        EXPECT_EQ(use == "kept", pattern < kept) << x << "," << y;
        if (use == "new") ++newUses[pattern];
        EXPECT_EQ(c["mixed"].get<bool>(), MixesBlocks(source, x, y)) << x << "," << y;
        mixed += c["mixed"].get<bool>() ? 1 : 0;
        over256 += pattern >= 256 ? 1 : 0;
    }
    EXPECT_EQ(static_cast<int>(newUses.size()), report["new"].get<int>());
    for (const auto& [pattern, uses] : newUses) EXPECT_EQ(uses, 1) << pattern;
    EXPECT_EQ(mixed > 0, GetParam() == "b8_basic" || GetParam() == "b8_matchblock" || GetParam() == "p8_full");
    EXPECT_EQ(over256 > 0, GetParam() == "b8_over256");
}

INSTANTIATE_TEST_SUITE_P(Golden, Cells, ::testing::ValuesIn(MapCases()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

TEST(CellsOption, NeedsJson)
{
    const CliRun r = RunCli({"info", (kReference / "b1_basic" / "source.bmp").string(), "--cells"},
                            testsupport::Utf8(kReference), {"VARDUNE_LANG=en"});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("--cells needs --json"), std::string::npos) << r.err;
}

} // namespace
