#include <gtest/gtest.h>

#include <map>

#include "convert/footing_csv.h"
#include "engine/ChipMaker.h"
#include "test_engine_helpers.h"
#include "text/messages.h"

using namespace enginetest;

namespace {

struct CsvRun {
    CRes result;
    std::string log;
};

CsvRun ReadCsv(ChipMaker& cm, const TempDir& dir, const std::string& content)
{
    const std::string csv = dir / "footing.csv";
    WriteFile(csv, content);
    CsvRun run;
    MemoryLog log;
    run.result = cm.LoadFootingCsv(csv, &log.log);
    run.log = log.Bytes();
    return run;
}

std::string Refusal(const std::string& shown) { return "コード値を取り込めませんでした。[" + shown + "]\n"; }

struct AcceptedField {
    const char* field;
    int key;
    int code;
};

const AcceptedField kAccepted[] = {
    {"1:2A:5", 0x12A, 5},        {"0x1:0x2A:5", 0x12A, 5},
    {" \t0:03:12  ", 0x003, 12}, {"F1:104:7", 0x104, 7},      // block and code cut to their low digits
    {"0x10:0xFF:3", 0x0FF, 3},   {"0X1:0X09:9", 0x109, 9},    // "0X" stays and is read as a prefix
    {"+1:03:+142", 0x103, 142},                               // signs
    {"-1:02:0", 0xF02, 0},                                    // a negative hex number wraps like an unsigned one
    {"1: 07: 76", 0x107, 76},                                 // blanks before numbers
    {"0:01:34abc", 0x001, 34},                                // text after the third number
    {"0:02:0#x", 0x002, 0},      {"00xx1:2:255", 0x102, 255}, // one pass leaves "0x1", read as a prefixed number
    {"1:2A:0005", 0x12A, 5},
};

TEST(FootingCsv, AcceptedFieldsGiveKeyAndCode)
{
    for (const AcceptedField& f : kAccepted) {
        SCOPED_TRACE(f.field);
        TempDir dir;
        ChipMaker cm;
        const CsvRun run = ReadCsv(cm, dir, std::string(f.field) + "\r\n");
        ASSERT_TRUE(run.result.m_bOK) << run.result.m_strMsg;
        ASSERT_EQ(cm.FootingMap().size(), 1u);
        EXPECT_EQ(cm.FootingMap().at(f.key), f.code);
        EXPECT_EQ(cm.FootingKeys()[static_cast<std::size_t>(f.code)], std::vector<int>{f.key});
    }
}

struct RefusedFile {
    const char* content;
    const char* shown; // the cleaned field in the message
};

const RefusedFile kRefused[] = {
    {"1:2A:5\r\n\r\n0:03:5\r\n", ""}, // a blank line
    {"1:2A:5,\r\n", ""},              // the last field is only the line feed
    {"1:2A:5, \t\r\n", ""},
    {" #1:2A:5\r\n", "#1:2A:5"}, // not a comment: '#' is not first
    {"1:2A\r\n", "1:2A"},        // fewer than three numbers
    {"12A:5\r\n", "12A:5"},
    {"1 :2A:5\r\n", "1 :2A:5"},   // a blank before a colon ends the reading
    {"1:2A:256\r\n", "1:2A:256"}, // footing code out of range
    {"1:2A:-1\r\n", "1:2A:-1"},
    {"1:2A:99999999999999999999\r\n", "1:2A:99999999999999999999"},
    {"G:1:2\r\n", "G:1:2"},
    {"0x:0x:0x\r\n", "::"},
    {"00xxZ:1:2\r\n", "0xZ:1:2"},   // a "0x" made by a deletion stays
    {"\x95\x5C:1:2\r\n", "表:1:2"}, // CP932 bytes shown in the message as text
};

TEST(FootingCsv, RefusedFieldsStopTheReadWithTheCleanedField)
{
    for (const RefusedFile& f : kRefused) {
        SCOPED_TRACE(f.content);
        TempDir dir;
        ChipMaker cm;
        const CsvRun run = ReadCsv(cm, dir, f.content);
        EXPECT_FALSE(run.result.m_bOK);
        EXPECT_EQ(run.result.m_strMsg, Refusal(f.shown));
    }
}

// CSV text in, exact log and footing table out. Every run starts from a stale entry,
// which a read replaces whole.
TEST(FootingCsv, TextGivesExactLogAndTable)
{
    const struct {
        const char* name;
        std::string csv;
        const char* refused; // the field shown in the refusal, nullptr when read
        std::string log;
        std::map<int, int> table;
    } rows[] = {
        {"the described example",
         "# block:code:footing\r\n1:2A:5, 0:03:2\r\n1:2B:5\r\n",
         nullptr,
         "足場コード：0x12A:5, 0x003:2, 0x12B:5\n[2]0x03\n[5]0x12A, 0x12B\n",
         {{0x12A, 5}, {0x003, 2}, {0x12B, 5}}},
        {"a failure keeps earlier entries, log line left open",
         "1:2A:5\n1:2B:6,zz\n1:2C:7\n",
         "zz",
         "足場コード：0x12A:5, 0x12B:6",
         {{0x12A, 5}, {0x12B, 6}}},
        {"empty fields, LF-only lines and comments skipped",
         "#1:2A:5\n,1:2A:5,,,0:03:2\n#9:9:9, x\n",
         nullptr,
         "足場コード：0x12A:5, 0x003:2\n[2]0x03\n[5]0x12A\n",
         {{0x12A, 5}, {0x003, 2}}},
        {"only comments", "# nothing\r\n", nullptr, "足場コード：\n", {}},
        {"a repeated key keeps the last code and both lists",
         "1:2A:5\n1:2A:7\n",
         nullptr,
         "足場コード：0x12A:5, 0x12A:7\n[5]0x12A\n[7]0x12A\n",
         {{0x12A, 7}}},
        // The first piece ends right after "1:2A:5"; "1:3:4" opens the second.
        {"a long line cut into 254-byte pieces",
         std::string(248, ' ') + "1:2A:51:3:4\r\n#c\r\n",
         nullptr,
         "足場コード：0x12A:5, 0x103:4\n[4]0x103\n[5]0x12A\n",
         {{0x12A, 5}, {0x103, 4}}},
        {"a NUL byte ends its piece",
         std::string("1:2A:5") + '\0' + ",1:2B:6\r\n0:03:2\r\n",
         nullptr,
         "足場コード：0x12A:5, 0x003:2\n[2]0x03\n[5]0x12A\n",
         {{0x12A, 5}, {0x003, 2}}},
        {"a piece after the cut that starts with # is a comment",
         std::string(248, ' ') + "1:2A:5#1:3:4\n",
         nullptr,
         "足場コード：0x12A:5\n[5]0x12A\n",
         {{0x12A, 5}}},
    };
    for (const auto& row : rows) {
        TempDir dir;
        ChipMaker cm;
        ASSERT_TRUE(ReadCsv(cm, dir, "0:01:1\n").result.m_bOK); // tables of an earlier read, to be dropped
        const CsvRun run = ReadCsv(cm, dir, row.csv);
        if (row.refused) EXPECT_EQ(run.result.m_strMsg, Refusal(row.refused)) << row.name;
        else EXPECT_TRUE(run.result.m_bOK) << row.name << ": " << run.result.m_strMsg;
        EXPECT_EQ(run.log, LogBytes(row.log)) << row.name;
        const std::map<int, int> table(cm.FootingMap().begin(), cm.FootingMap().end());
        EXPECT_EQ(table, row.table) << row.name;
    }
}

TEST(FootingCsv, LogIsCp932)
{
    TempDir dir;
    ChipMaker cm;
    const CsvRun run = ReadCsv(cm, dir, "1:2A:5\r\n");
    EXPECT_EQ(run.log.substr(0, 10), "\x91\xab\x8f\xea\x83\x52\x81\x5b\x83\x68"); // 足場コード
}

TEST(FootingCsv, EmptyPathSucceedsAndEmptiesTheTables)
{
    TempDir dir;
    ChipMaker cm;
    ASSERT_TRUE(ReadCsv(cm, dir, "1:2A:5\n").result.m_bOK);
    MemoryLog log;
    EXPECT_TRUE(cm.LoadFootingCsv("", &log.log).m_bOK);
    EXPECT_TRUE(cm.FootingMap().empty());
    EXPECT_TRUE(cm.FootingKeys()[5].empty());
    EXPECT_EQ(log.Bytes(), "");
}

TEST(FootingCsv, FolderOrMissingFileCannotBeOpenedAndLogsNothing)
{
    TempDir dir;
    for (const std::string& path : {dir.str(), dir / "missing.csv"}) {
        ChipMaker cm;
        ASSERT_TRUE(ReadCsv(cm, dir, "1:2A:5\n").result.m_bOK);
        MemoryLog log;
        const CRes r = cm.LoadFootingCsv(path, &log.log);
        EXPECT_FALSE(r.m_bOK);
        EXPECT_EQ(r.m_strMsg.substr(0, r.m_strMsg.find('\n')), msg::kFootingCsvOpenFailed);
        EXPECT_NE(r.m_strMsg.find(path + ": "), std::string::npos) << "the second line names the path";
        EXPECT_TRUE(cm.FootingMap().empty());
        EXPECT_EQ(log.Bytes(), "");
    }
}

TEST(FootingCsv, ByteOrderMarkLoneCrAndLeftoverCharactersAreReadAsMeant)
{
    const struct {
        const char* bytes;
        std::size_t fields;
        std::size_t warnings;
    } cases[] = {
        {"\xEF\xBB\xBF"
         "1:2A:5\r\n",
         1, 0},                               // the mark is not part of the first field
        {"1:2A:5\r# note\r1:2B:6", 2, 0},     // a lone CR ends a line: the comment stays one
        {"1:2A:5 2:2B:3, 5:01:5.9xyz", 2, 2}, // read as before, each leftover reported
    };
    for (const auto& c : cases) {
        const FootingRead read = ParseFootingCsv(c.bytes, nullptr);
        EXPECT_TRUE(read.result.m_bOK) << c.bytes;
        EXPECT_EQ(read.footingMap.size(), c.fields) << c.bytes;
        EXPECT_EQ(read.warnings.size(), c.warnings) << c.bytes;
    }
}

// A NUL ends its piece as a C string ends; the fields after it on that line are dropped,
// and a warning shows what was kept.
TEST(FootingCsv, NulDropsTheRestOfItsLineAndSaysSo)
{
    const std::string csv("1:2A:5\0, 1:2B:6\n1:2C:7\n", 23);
    const FootingRead read = ParseFootingCsv(csv, nullptr);
    EXPECT_TRUE(read.result.m_bOK);
    EXPECT_EQ(read.footingMap, (std::unordered_map<int, int>{{0x12A, 5}, {0x12C, 7}}));
    EXPECT_EQ(read.warnings, std::vector<std::string>{"警告：NUL文字から行末までは読み飛ばしました。[1:2A:5]\n"});
}

} // namespace
