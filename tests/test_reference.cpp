#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#if VARDUNE_WITH_PNG
#include "png_builder.h"
#endif
#include "run_cli.h"

namespace fs = std::filesystem;

namespace {

const fs::path kReference = fs::path(VARDUNE_TEST_DATA) / "reference";

std::vector<std::string> Cases()
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(kReference))
        if (e.is_directory()) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

class Reference : public ::testing::TestWithParam<std::string> {};

// The case's inputs in `work`, its outputs to come in work/out; the pictures as PNGs of
// the same indices and palette when asked.
std::vector<std::string> PrepareCase(const fs::path& src, const testsupport::TempDir& work, bool asPng)
{
    for (const auto& e : fs::directory_iterator(src)) {
        if (!e.is_regular_file() || e.path().filename() == "cmd.txt") continue;
        const fs::path to = fs::path(work.str()) / e.path().filename();
#if VARDUNE_WITH_PNG
        if (asPng && e.path().extension() == ".bmp") {
            DibImage d;
            EXPECT_EQ(d.ReadPicture(e.path().string()), PictureRead::Ok);
            testsupport::WriteAll(fs::path(to).replace_extension(".png").string(),
                                  pngtest::FromDib(d, d.FileColorCount()));
            continue;
        }
#endif
        fs::copy_file(e.path(), to);
    }
    fs::create_directory(work / "out");
    std::vector<std::string> args{"convert"};
    for (std::string& w : Words(testsupport::ReadAll((src / "cmd.txt").string()))) {
        if (asPng && w.ends_with(".bmp")) w.replace(w.size() - 4, 4, ".png");
        args.push_back(w);
    }
    return args;
}

std::string GetName(const fs::path& src) { return src.filename().string(); }

// What a BMP has beyond indices and palette and a PNG lacks: the colour table's fourth
// byte (carried into the chip image's table) and a preset's pixels-per-metre (kept in the
// chip image's header). From a PNG both are 0.
std::string WithoutBmpOnlyFields(std::string bmp)
{
    for (std::size_t at = 38; at < 46; ++at) bmp[at] = 0;
    const std::size_t offBits = static_cast<std::uint8_t>(bmp[10]) | (static_cast<std::uint8_t>(bmp[11]) << 8);
    for (std::size_t at = 54 + 3; at < offBits && at < bmp.size(); at += 4) bmp[at] = 0;
    return bmp;
}

void ExpectGoldenOutputs(const fs::path& src, const testsupport::TempDir& work, const CliRun& r, bool fromPng)
{
    const int wantStatus = std::stoi(testsupport::ReadAll((src / "expected/_exit.txt").string()));
    EXPECT_EQ(r.status, wantStatus) << r.err;
    std::set<std::string> expected;
    for (const auto& e : fs::directory_iterator(src / "expected")) {
        const std::string name = e.path().filename().string();
        if (name == "_exit.txt" || name == "_stdout.txt" || name == "_stderr.txt") continue;
        expected.insert(name);
        std::string want = testsupport::ReadAll(e.path().string());
        if (fromPng && name == GetName(src) + ".bmp") want = WithoutBmpOnlyFields(want);
        EXPECT_TRUE(want == testsupport::ReadAll(work / ("out/" + name))) << name << " differs";
    }
    if (wantStatus != 0) {
        std::set<std::string> written;
        for (const auto& e : fs::directory_iterator(work / "out")) written.insert(e.path().filename().string());
        EXPECT_EQ(written, expected);
    }
}

TEST_P(Reference, MatchesByteForByte)
{
    const fs::path src = kReference / GetParam();
    testsupport::TempDir work;
    const CliRun r = RunCli(PrepareCase(src, work, false), work.str());
    ExpectGoldenOutputs(src, work, r, false);
    if (r.status != 0) return;

    // Every successful golden run gives its source back, but for the cells of patterns above 255.
    // verify is given the run's reading options, so its build's pattern count is the run's.
    std::vector<std::string> verify{"verify", "source.bmp", "--out-dir", "out", "--name", GetParam(), "--json"};
    const std::vector<std::string> words = Words(testsupport::ReadAll((src / "cmd.txt").string()));
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] == "--match-block") verify.push_back(words[i]);
        if ((words[i] == "--offset" || words[i] == "--preset") && i + 1 < words.size())
            verify.insert(verify.end(), {words[i], words[i + 1]});
    }
    const CliRun v = RunCli(verify, work.str());
    const auto report = nlohmann::json::parse(v.out);
    const bool over256 = report["patterns"].get<int>() > 256;
    EXPECT_EQ(report["patternsOver256"], over256);
    EXPECT_EQ(report["ok"], !over256) << v.out;
    EXPECT_EQ(v.status, over256 ? 1 : 0);
    EXPECT_EQ(report["differingCells"].get<int>() > 0, over256);
}

// An editor's indexed PNG of the same pixels converts to the very same files.
TEST_P(Reference, SamePixelsAsPngGiveTheSameFiles)
{
    if (!VARDUNE_WITH_PNG) GTEST_SKIP() << "built without PNG";
    const fs::path src = kReference / GetParam();
    testsupport::TempDir work;
    const CliRun r = RunCli(PrepareCase(src, work, true), work.str());
    ExpectGoldenOutputs(src, work, r, true);
}

INSTANTIATE_TEST_SUITE_P(Golden, Reference, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

} // namespace
