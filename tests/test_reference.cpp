#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#if VARDUNE_WITH_PNG
#include "png_builder.h"
#endif
#include "platform/encoding.h"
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

// The folder a case runs in: the scratch folder, or the folder named by VARDUNE_GOLDEN_FOLDER
// inside it (CTest gives a Japanese name with a space: paths must survive every code page).
fs::path CaseFolder(const testsupport::TempDir& work)
{
#ifdef _WIN32
    const wchar_t* wide = ::_wgetenv(L"VARDUNE_GOLDEN_FOLDER");
    const std::string name = wide ? testsupport::Utf8(fs::path(wide)) : "";
#else
    const char* narrow = std::getenv("VARDUNE_GOLDEN_FOLDER");
    const std::string name = narrow ? narrow : "";
#endif
    if (name.empty()) return testsupport::U8Path(work.str());
    const fs::path dir = testsupport::U8Path(work.str()) / testsupport::U8Path(name);
    fs::create_directories(dir);
    return dir;
}

// The case's inputs in `dir`, its outputs to come in dir/out; the pictures as PNGs of the
// same indices and palette when asked.
std::vector<std::string> PrepareCase(const fs::path& src, const fs::path& dir, bool asPng)
{
    for (const auto& e : fs::directory_iterator(src)) {
        if (!e.is_regular_file() || e.path().filename() == "cmd.txt") continue;
        const fs::path to = dir / e.path().filename();
#if VARDUNE_WITH_PNG
        if (asPng && e.path().extension() == ".bmp") {
            DibImage d;
            EXPECT_EQ(d.ReadPicture(e.path().string()), PictureRead::Ok);
            testsupport::WriteAll(testsupport::Utf8(fs::path(to).replace_extension(".png")),
                                  pngtest::FromDib(d, d.FileColorCount()));
            continue;
        }
#endif
        fs::copy_file(e.path(), to);
    }
    fs::create_directory(dir / "out");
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

void ExpectGoldenOutputs(const fs::path& src, const fs::path& dir, const CliRun& r, bool fromPng)
{
    const int wantStatus = std::stoi(testsupport::ReadAll((src / "expected/_exit.txt").string()));
    EXPECT_EQ(r.status, wantStatus) << r.err;
    // The message comes first, in UTF-8 with LF on every system; the status lines follow.
    const std::string wantOut = testsupport::ReadAll((src / "expected/_stdout.txt").string());
    EXPECT_EQ(r.out.substr(0, wantOut.size()), wantOut);
    std::set<std::string> expected;
    for (const auto& e : fs::directory_iterator(src / "expected")) {
        const std::string name = e.path().filename().string();
        if (name == "_exit.txt" || name == "_stdout.txt" || name == "_stderr.txt") continue;
        expected.insert(name);
        std::string want = testsupport::ReadAll(e.path().string());
        if (fromPng && name == GetName(src) + ".bmp") want = WithoutBmpOnlyFields(want);
        EXPECT_TRUE(want == testsupport::ReadAll(testsupport::Utf8(dir / "out" / name))) << name << " differs";
    }
    std::set<std::string> written;
    for (const auto& e : fs::directory_iterator(dir / "out")) written.insert(testsupport::Utf8(e.path().filename()));
    EXPECT_EQ(written, expected);
}

TEST_P(Reference, MatchesByteForByte)
{
    const fs::path src = kReference / GetParam();
    testsupport::TempDir work;
    const fs::path dir = CaseFolder(work);
    const CliRun r = RunCli(PrepareCase(src, dir, false), testsupport::Utf8(dir));
    ExpectGoldenOutputs(src, dir, r, false);
    if (r.status != 0) return;

    // verify says which cells do not come back as drawn: those whose pixels, blank ones
    // included, are not all in the block the map gives them (mixed cells among them), and
    // those of patterns above 255. Counted once by hand from the golden files.
    // verify is given the run's reading options, so its build's pattern count is the run's.
    std::vector<std::string> verify{"verify", "source.bmp", "--out-dir", "out", "--name", GetParam(), "--json"};
    const std::vector<std::string> words = Words(testsupport::ReadAll((src / "cmd.txt").string()));
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] == "--match-block") verify.push_back(words[i]);
        if ((words[i] == "--offset" || words[i] == "--preset") && i + 1 < words.size())
            verify.insert(verify.end(), {words[i], words[i + 1]});
    }
    const std::map<std::string, std::pair<int, int>> notBack{{"b1_basic", {0, 0}},    {"b4_basic", {0, 0}},
                                                             {"b8_basic", {60, 12}},  {"b8_matchblock", {55, 4}},
                                                             {"b8_over256", {50, 0}}, {"p8_full", {65, 3}}};
    ASSERT_EQ(notBack.count(GetParam()), 1u) << "a new golden case: count its cells";
    const auto [differing, mixed] = notBack.at(GetParam());
    const CliRun v = RunCli(verify, testsupport::Utf8(dir));
    const auto report = nlohmann::json::parse(v.out);
    // The build verify runs reads the source as the run did (--match-block included): its
    // pattern count is the one the run logged.
    const std::string log = testsupport::ReadAll((src / "expected" / (GetParam() + ".log")).string());
    const std::string head = platform::Utf8ToCp932("定義パターン数：");
    const std::size_t at = log.find(head);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(report["patterns"], std::stoi(log.substr(at + head.size())));
    const bool over256 = report["patterns"].get<int>() > 256;
    EXPECT_EQ(report["patternsOver256"], over256);
    EXPECT_EQ(over256, GetParam() == "b8_over256");
    EXPECT_EQ(report["differingCells"], differing) << v.out;
    EXPECT_EQ(report["mixedCells"], mixed);
    EXPECT_EQ(report["cells"].size(), static_cast<std::size_t>(differing));
    EXPECT_EQ(report["ok"], differing == 0) << v.out;
    EXPECT_EQ(v.status, differing == 0 ? 0 : 1);
}

// An editor's indexed PNG of the same pixels converts to the very same files.
TEST_P(Reference, SamePixelsAsPngGiveTheSameFiles)
{
    if (!VARDUNE_WITH_PNG) GTEST_SKIP() << "built without PNG";
    const fs::path src = kReference / GetParam();
    testsupport::TempDir work;
    const fs::path dir = CaseFolder(work);
    const CliRun r = RunCli(PrepareCase(src, dir, true), testsupport::Utf8(dir));
    ExpectGoldenOutputs(src, dir, r, true);
}

INSTANTIATE_TEST_SUITE_P(Golden, Reference, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

} // namespace
