#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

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

TEST_P(Reference, MatchesByteForByte)
{
    const fs::path src = kReference / GetParam();
    testsupport::TempDir work;
    for (const auto& e : fs::directory_iterator(src))
        if (e.is_regular_file() && e.path().filename() != "cmd.txt")
            fs::copy_file(e.path(), fs::path(work.str()) / e.path().filename());
    fs::create_directory(work / "out");

    std::vector<std::string> args{"convert"};
    for (std::string& w : Words(testsupport::ReadAll((src / "cmd.txt").string()))) args.push_back(w);
    const CliRun r = RunCli(args, work.str());

    const int wantStatus = std::stoi(testsupport::ReadAll((src / "expected/_exit.txt").string()));
    EXPECT_EQ(r.status, wantStatus) << r.err;
    std::set<std::string> expected;
    for (const auto& e : fs::directory_iterator(src / "expected")) {
        const std::string name = e.path().filename().string();
        if (name == "_exit.txt" || name == "_stdout.txt" || name == "_stderr.txt") continue;
        expected.insert(name);
        EXPECT_TRUE(testsupport::ReadAll(e.path().string()) == testsupport::ReadAll(work / ("out/" + name)))
            << name << " differs";
    }
    if (wantStatus != 0) {
        std::set<std::string> written;
        for (const auto& e : fs::directory_iterator(work / "out")) written.insert(e.path().filename().string());
        EXPECT_EQ(written, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Golden, Reference, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

} // namespace
