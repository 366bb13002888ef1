/*
 * Runs the command-line program and checks what its caller sees: the exit status, both output
 * streams and the files left behind. Most tests share a fixture that gives each of them a fresh
 * folder with a small source picture and an empty output folder, and they pass file names relative
 * to that folder. Status 0 stands for success, 2 for a refused command line and 1 for a run that
 * ended with a message. Tests that expect a refusal also look at the output folder, since a
 * correct message does not prove that nothing was written.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#ifndef _WIN32
#include <sys/wait.h>
#endif
#include <map>
#include <sstream>

#include "fake_host.h"
#include "platform/fs.h"
#include "run_cli.h"
#include "text/messages.h"
#include "vardune_version.h"

namespace {

using testsupport::Snap;
using testsupport::Snapshot;

// The order has no meaning here, because callers look each name up on its own. The overwrite test
// spells out its own list, since there the printed order counts.
std::vector<std::string> EightFiles(const std::string& name)
{
    return {name + ".bmp",        name + "_a.bmp",    name + ".mdt",     name + ".pwm",
            name + "_pworld.csv", name + "_code.bmp", name + "_def.bmp", name + ".log"};
}

// Adds the newline the program prints after a message, so that comparisons cover the complete line
// and not just its text.
std::string Line(const char* text) { return std::string(text) + "\n"; }

// googletest builds a new fixture for each test, so no test sees another's files. A test that runs
// the program more than once does share the folder between its own runs and has to clear it or use
// --force.
struct Cli : ::testing::Test {
    testsupport::TempDir dir;
    std::string out;
    void SetUp() override
    {
        // This is the full path, for the test's own checks. The command lines pass the bare word
        // "out", which works because the program is started with the temporary folder as its
        // working folder.
        out = dir / "out";
        std::filesystem::create_directory(out);
        WriteSmallSource(dir / "src.bmp");
    }
    // Relative names in the arguments, such as src.bmp, are found in the test's own folder. A test
    // that needs another working folder or an environment setting calls RunCli itself.
    CliRun Run(const std::vector<std::string>& args) { return RunCli(args, dir.str()); }
};

TEST_F(Cli, HelpVersionAndWrongUsage)
{
    // The two texts are matched differently: outStart must be the very beginning of stdout, while
    // errHas may stand anywhere in stderr.
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* outStart;
        const char* errHas;
    };
    // Files such as c.bmp, m.mdt and other.bmp are not created by the fixture. Their rows still
    // expect status 2, so the command line has to be judged before a missing file can turn the
    // result into status 1.
    const Case cases[] = {
        {{"--version"}, 0, "vardune-cli " VARDUNE_VERSION "\n", ""},
        {{"--help"}, 0, msg::kCliUsage, ""},
        {{"convert", "src.bmp", "--help"}, 0, msg::kHelpConvert, ""},
        {{"info", "--help"}, 0, msg::kHelpInfo, ""},
        {{}, 2, "", msg::kCliUsage},
        {{"frob"}, 2, "", msg::kCliUsage},
        {{"convert"}, 2, "", msg::kCliUsage},
        {{"convert", "src.bmp", "--out-dir"}, 2, "", msg::kCliUsage},
        {{"convert", "src.bmp", "other.bmp"}, 2, "", msg::kCliUsage},
        {{"convert", "src.bmp", "--bogus"}, 2, "", msg::kCliUsage},
        {{"info", "src.bmp", "--name", "x"}, 2, "", msg::kCliUsage},
        {{"info", "src.bmp", "--force"}, 2, "", msg::kCliUsage},
        {{"--version", "x"}, 2, "", msg::kCliUsage},
        // Nowhere to write is a usage error, named before the usage.
        {{"convert", "src.bmp", "--out-dir", "out"}, 2, "", "--name"},
        {{"convert", "src.bmp", "--name", "st"}, 2, "", "--out-dir"},
        {{"convert", "src.bmp", "--skip", "chip"}, 2, "", "'chip'"},
        {{"convert", "src.bmp", "--skip", "code,"}, 2, "", "''"},
        {{"convert", "src.bmp", "--skip"}, 2, "", msg::kCliUsage},
        {{"info", "src.bmp", "--skip", "code"}, 2, "", msg::kCliUsage},
        {{"reverse", "--help"}, 0, msg::kHelpReverse, ""},
        {{"verify", "--help"}, 0, msg::kHelpVerify, ""},
        {{"reverse", "c.bmp", "m.mdt", "--columns", "2", "-o", "x.bmp", "--json"}, 2, "", msg::kCliUsage},
        {{"reverse", "c.bmp", "m.mdt", "--columns"}, 2, "", msg::kCliUsage},
        {{"reverse", "c.bmp", "--columns", "2", "-o", "x.bmp"}, 2, "", msg::kReverseNeedsInputs},
        {{"verify"}, 2, "", msg::kCliNoSource},
        {{"verify", "src.bmp", "--out-dir", "out"}, 2, "", "--name"},
        {{"verify", "src.bmp", "--name", "st"}, 2, "", "--out-dir"},
        {{"verify", "src.bmp", "--out-dir", "out", "--name", "st", "--force"}, 2, "", msg::kCliUsage},
        {{"verify", "src.bmp", "--out-dir", "out", "--name", "st", "--offset", "400"}, 2, "", ": 400"},
        {{"verify", "src.bmp", "other.bmp", "--out-dir", "out", "--name", "st"}, 2, "", msg::kCliUsage},
    };
    for (const Case& c : cases) {
        const CliRun r = Run(c.args);
        // An empty argument list is one of the rows, so the first word may be read only after the
        // check for it.
        const std::string label = c.args.empty() ? "(none)" : c.args[0] + " ...";
        EXPECT_EQ(r.status, c.status) << label;
        // "" means nothing at all on that stream, not "anything".
        if (*c.outStart) EXPECT_EQ(r.out.rfind(c.outStart, 0), 0u) << label << ": " << r.out;
        else EXPECT_EQ(r.out, "") << label;
        // Searching for "" succeeds in any string, so an empty expectation needs the separate
        // equality check below.
        if (*c.errHas) EXPECT_NE(r.err.find(c.errHas), std::string::npos) << label;
        else EXPECT_EQ(r.err, "") << label;
    }
    // Several refused rows name this folder. One check after the loop is enough, because nothing
    // removes files between the rows.
    EXPECT_TRUE(Snap(out).empty());
}

// Every option of every command is described with its default, or said to be required.
TEST_F(Cli, EachCommandsHelpDescribesEveryOption)
{
    // The lists must be kept in step with the help texts: the test compares their lengths as well
    // as their names, so an option added to the program has to be added here too.
    const struct {
        const char* command;
        std::vector<const char*> options;
    } commands[] = {
        {"convert",
         {"--out-dir", "--name", "--preset", "--footing", "--palette", "--offset", "--match-block", "--auto", "--force",
          "--quiet", "--skip", "--depfile", "--strict", "--json"}},
        {"build", {"--out-dir", "--force", "--strict", "--quiet", "--json", "--depfile"}},
        {"info", {"--preset", "--palette", "--offset", "--match-block", "--strict", "--json", "--cells"}},
        {"reverse", {"--columns", "--source", "--palette", "--output", "--force"}},
        {"verify", {"--out-dir", "--name", "--preset", "--palette", "--offset", "--match-block", "--json"}},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.command);
        // The language is fixed because the checks below look for the English words "(default: "
        // and "required".
        const CliRun r = RunCli({c.command, "--help"}, dir.str(), {"VARDUNE_LANG=en"});
        EXPECT_EQ(r.status, 0);
        // Counts the option lines found in the help, to be compared with the length of the list
        // above.
        std::size_t described = 0;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) {
            // An option's line starts with two spaces and a dash. Other lines are headings or
            // running text, and -h,--help is left out because it has neither a default nor a need
            // to be given.
            if (line.rfind("  -", 0) != 0 || line.rfind("  -h,--help", 0) == 0) continue;
            ++described;
            EXPECT_TRUE(line.find("(default: ") != std::string::npos || line.find("required") != std::string::npos)
                << line;
        }
        // The count catches an option that the help shows and the list lacks. The search on the
        // next line catches the opposite case, a listed option missing from the help.
        EXPECT_EQ(described, c.options.size()) << r.out;
        for (const char* option : c.options) EXPECT_NE(r.out.find(option), std::string::npos) << option;
    }
}

TEST_F(Cli, ConvertWritesTheEightFilesAndReportsOnStdout)
{
    const CliRun r = Run({"convert", "src.bmp", "--out-dir", "out", "--name", "st"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // The picture is 16 by 8 pixels, so with cells of 8 by 8 the map is 2 cells wide and 1 high,
    // and its two cells give two patterns.
    EXPECT_EQ(r.out, Line(msg::kSaved) + "サイズ：(16, 8) 色数：256, BGサイズ：(2, 1)\nBGパターン数：2\n");
    const Snapshot files = Snap(out);
    // The count and the names together prove the set exact: eight files, and each expected name
    // among them.
    EXPECT_EQ(files.size(), 8u);
    for (const std::string& f : EightFiles("st")) EXPECT_TRUE(files.count(f)) << f;

    // A second name keeps the first run's files out of the way, so no overwrite question arises
    // and the folder ends with 8 + 8 = 16 files.
    const CliRun quiet = Run({"convert", "src.bmp", "--out-dir", "out", "--name", "q", "--quiet", "--match-block"});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(Snap(out).size(), 16u);
}

TEST_F(Cli, RunsEndingWithAMessageExitWithOne)
{
    // The second line of this CSV is empty. The refusal expected at the end of the test therefore
    // shows nothing between its brackets.
    testsupport::WriteAll(dir / "blank.csv", "0:01:3\r\n\r\n");
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // An empty name or folder passed as a word of its own gets through the option parser and fails
    // later with status 1. Leaving the option out altogether is a usage error with status 2, as
    // the first test shows.
    const Case cases[] = {
        {{"convert", "missing.bmp", "--out-dir", "out", "--name", "st"}, msg::kSourceOpenFailed},
        {{"convert", "src.bmp", "--out-dir", "out", "--name", "st", "--preset", "no.bmp"}, msg::kPresetOpenFailed},
        {{"convert", "src.bmp", "--out-dir", "out", "--name", ""}, msg::kNoOutName},
        {{"convert", "src.bmp", "--out-dir", "", "--name", "st"}, msg::kNoOutDir},
        {{"convert", "src.bmp", "--out-dir", "nowhere", "--name", "st"}, msg::kOutDirMissing},
        {{"convert", "src.bmp", "--out-dir", "out", "--name", "st", "--footing", "none.csv"},
         msg::kFootingCsvOpenFailed},
        {{"info", "missing.bmp"}, msg::kSourceOpenFailed},
    };
    for (const Case& c : cases) {
        // A failed run can leave a file behind, as the last run of this test does with its log.
        // Clearing the folder first keeps such leftovers from bringing up the overwrite question
        // in place of the expected message.
        for (const auto& e : std::filesystem::directory_iterator(out)) std::filesystem::remove(e.path());
        const CliRun r = Run(c.args);
        EXPECT_EQ(r.status, 1) << c.message;
        // The message's own line, then at most a line with the path and the reason.
        EXPECT_EQ(r.err.substr(0, Line(c.message).size()), Line(c.message));
        EXPECT_LE(std::count(r.err.begin(), r.err.end(), '\n'), 2);
        EXPECT_EQ(r.out, "");
    }
    // This run stands outside the table because its message is built from the CSV's content and
    // because it leaves a log, which the table's checks do not cover.
    const CliRun blank = Run({"convert", "src.bmp", "--out-dir", "out", "--name", "b", "--footing", "blank.csv"});
    EXPECT_EQ(blank.status, 1);
    EXPECT_EQ(blank.err, "コード値を取り込めませんでした。[]\n");
    EXPECT_EQ(Snap(out).size(), 1u); // the log alone
}

// The whole text is one hexadecimal number, never its first three characters.
TEST_F(Cli, OffsetIsAWholeHexadecimalNumber)
{
    // The reference output for the spellings below. It must succeed first, or equal failures could
    // pass for equal results.
    const CliRun c0 = Run({"info", "src.bmp", "--offset", "C0"});
    ASSERT_EQ(c0.status, 0);
    // C0 is 192 and 00C is 12, so the reports must differ. If the offset had no effect on the
    // output, the comparisons in the loop would prove nothing.
    EXPECT_NE(c0.out, Run({"info", "src.bmp", "--offset", "00C"}).out);
    // Either case, leading zeros and the prefixes 0x, 0X and $ are accepted. The last spelling,
    // 00000C0, would read as 0 if it were cut after three characters.
    for (const char* same : {"0xC0", "0XC0", "$C0", "c0", "0c0", "00000C0"}) {
        const CliRun r = Run({"info", "src.bmp", "--offset", same});
        EXPECT_EQ(r.status, 0) << same;
        EXPECT_EQ(r.out, c0.out) << same;
        EXPECT_EQ(r.err, "") << same;
    }
    // 3ff, or 1023, is the highest offset accepted; 400, or 1024, is already among the refused
    // values below.
    EXPECT_EQ(Run({"info", "src.bmp", "--offset=3ff"}).status, 0);
    // Besides numbers that are too large, the list has empty text, a prefix without digits, signs,
    // a leading space, a trailing letter and a doubled prefix. A parser that stops at the first
    // bad character would let some of these through.
    for (const char* refused : {"zz", "400", "1000", "", "0x", "$", "-1", "+C0", " C0", "C0h", "0x0x1"}) {
        // A word starting with '-' is never the next option's value: "-1" is tried after '='.
        const std::vector<std::string> value = *refused == '-'
                                                   ? std::vector<std::string>{std::string("--offset=") + refused}
                                                   : std::vector<std::string>{"--offset", refused};
        // The refused values are tried with convert, which would write files if it went ahead, so
        // the check for an empty folder after the loop means something.
        std::vector<std::string> args{"convert", "src.bmp", "--out-dir", "out", "--name", "st"};
        args.insert(args.end(), value.begin(), value.end());
        const CliRun r = Run(args);
        EXPECT_EQ(r.status, 2) << refused;
        // The message must quote the value just as it was typed, including an empty one.
        EXPECT_NE(r.err.find(msg::Format(msg::kCliBadOffset, refused)), std::string::npos) << refused << r.err;
        EXPECT_EQ(r.out, "") << refused;
    }
    EXPECT_TRUE(Snap(out).empty());
}

TEST_F(Cli, ExistingOutputsWithoutTerminalAreNotOverwrittenUnlessForced)
{
    ASSERT_EQ(Run({"convert", "src.bmp", "--out-dir", "out", "--name", "st"}).status, 0);
    // A marker in place of the real log makes a rewrite easy to see, whatever the new log would
    // contain.
    testsupport::WriteAll(out + "/st.log", "old log");
    const Snapshot before = Snap(out);

    // --match-block changes the resulting chip image, so an overwrite would show in the pictures
    // as well as in the log.
    const CliRun no = Run({"convert", "src.bmp", "--out-dir", "out", "--name", "st", "--match-block"});
    EXPECT_EQ(no.status, 1);
    EXPECT_EQ(no.out, "");
    std::string question;
    // The order is that of the program's own list and is part of the check, because the names are
    // joined into one text and compared as a whole.
    for (const char* s : {".bmp", "_a.bmp", ".mdt", ".log", "_code.bmp", "_def.bmp", ".pwm", "_pworld.csv"})
        question += "out" + std::string(1, platform::kSeparator) + "st" + s + "\n";
    // Only the beginning of stderr is fixed here: the eight paths, then the question on its own
    // line. What follows is left open.
    EXPECT_EQ(no.err.rfind(question + msg::kOverwriteQuestion + "\n", 0), 0u) << no.err;
    EXPECT_EQ(Snap(out), before);

    const CliRun yes = Run({"convert", "src.bmp", "--out-dir", "out", "--name", "st", "--match-block", "--force"});
    EXPECT_EQ(yes.status, 0);
    EXPECT_EQ(yes.err, "");
    EXPECT_NE(testsupport::ReadAll(out + "/st.log"), "old log");
    EXPECT_NE(Snap(out).at("st.bmp"), before.at("st.bmp")); // three patterns now
}

TEST_F(Cli, OnATerminalTheQuestionIsAskedAndAnswered)
{
#ifdef _WIN32
    GTEST_SKIP() << "types at a POSIX pseudo-terminal; a Windows console cannot be driven from a test";
#else
    ASSERT_EQ(Run({"convert", "src.bmp", "--out-dir", "out", "--name", "st"}).status, 0);
    testsupport::WriteAll(out + "/st.log", "old log");
    const Snapshot before = Snap(out);
    const std::vector<std::string> args{"convert", "src.bmp", "--out-dir", "out", "--name", "st", "--match-block"};

    // Each answer ends with a newline, as the Enter key would send it. The accepting answer has to
    // come last, because it replaces the files that the refusing rows compare with the earlier
    // snapshot.
    const struct {
        const char* typed;
        int status;
        bool overwritten;
    } answers[] = {
        {"n\n", 1, false},
        {"\n", 1, false}, // the default is No
        {"y\n", 0, true},
    };
    for (const auto& a : answers) {
        SCOPED_TRACE(a.typed);
        const CliRun run = RunCliOnTerminal(args, dir.str(), a.typed);
        EXPECT_EQ(run.status, a.status) << run.out;
        EXPECT_NE(run.out.find(msg::kOverwriteQuestion), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("[y/N]"), std::string::npos) << run.out;
        // The marker log must be gone exactly when the answer was yes, so one comparison serves
        // both outcomes.
        EXPECT_EQ(testsupport::ReadAll(out + "/st.log") != "old log", a.overwritten);
        if (!a.overwritten) {
            EXPECT_EQ(Snap(out), before);
        }
    }
#endif
}

TEST_F(Cli, AutoFillsWhatIsNotGiven)
{
    std::filesystem::create_directory(dir / "w");
    WriteSmallSource(dir / "w/stage2.bmp");
    // The run below gets no --footing option; --auto has to find this file by its name beside the
    // source picture.
    testsupport::WriteAll(dir / "w/background.csv", "0:01:7\r\n");
    const CliRun r = Run({"convert", dir / "w/stage2.bmp", "--auto"});
    EXPECT_EQ(r.status, 0) << r.err;
    // With neither --name nor --out-dir given, the 2 in stage2 leads to the name BG_ST2, and the
    // files land in the source picture's folder.
    for (const std::string& f : EightFiles("BG_ST2")) EXPECT_TRUE(std::filesystem::exists(dir / ("w/" + f))) << f;
    EXPECT_NE(testsupport::ReadAll(dir / "w/BG_ST2.log").find("\r\n"), std::string::npos);

    // Values given on the command line win over what --auto would fill in, for the name and the
    // folder alike.
    const CliRun given = Run({"convert", dir / "w/stage2.bmp", "--auto", "--name", "mine", "--out-dir", "out"});
    EXPECT_EQ(given.status, 0) << given.err;
    EXPECT_TRUE(std::filesystem::exists(out + "/mine.pwm"));

    // A source without the .bmp ending gets its own message, and the run still goes on to try the
    // file. Both messages are therefore expected, followed by the path and the system's reason.
    const CliRun noBmp = Run({"convert", "src.gif", "--auto", "--out-dir", "out", "--name", "x"});
    EXPECT_EQ(noBmp.status, 1);
    EXPECT_EQ(noBmp.err,
              Line(msg::kNoSourceBmp) + Line(msg::kSourceOpenFailed) + "src.gif: No such file or directory\n");

    // A bare name is cut as the path it stands for: the current folder.
    const CliRun bare = RunCli({"convert", "stage2.bmp", "--auto", "--force"}, dir / "w");
    EXPECT_EQ(bare.status, 0) << bare.err;
    EXPECT_NE(testsupport::ReadAll(dir / "w/BG_ST2.log").find("0x001:7"), std::string::npos)
        << "background.csv was read";
}

TEST_F(Cli, ArgumentsAreTakenAsTheyAre)
{
#ifdef _WIN32
    const std::string name = "a b;$(touch x)&%PATH%"; // '*' is no file-name character on Windows
#else
    const std::string name = "a b;$(touch x)*";
#endif
    // If a shell read the name, $(touch x) would create a file called x in the working folder. The
    // checks below want the odd name kept whole and no such file.
    const CliRun r = Run({"convert", "src.bmp", "--out-dir", "out", "--name", name, "--quiet"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(std::filesystem::exists(out + "/" + name + ".mdt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "x"));
}

// A value is exactly what follows '=', or the next word unless that is an option; '--'
// ends the options. "out" holds the files the case may write.
TEST_F(Cli, OptionValuesNeverTakeTheNextOption)
{
    // A name that starts with a dash, which the program can take as a path only after "--".
    std::filesystem::copy_file(dir / "src.bmp", dir / "-s.bmp");
    // A path rooted at '/' is an argument on every system (on Windows: the current drive's root).
    std::string rooted = dir / "src.bmp";
#ifdef _WIN32
    // Drops the drive letter and its colon, then turns the separators around: C:\t\src.bmp becomes
    // /t/src.bmp.
    rooted = rooted.substr(2);
    std::replace(rooted.begin(), rooted.end(), '\\', '/');
#endif
    // A row starting with "+" gets these four words in its place, so {"+", "--name=", "--force"}
    // runs as convert src.bmp --out-dir out --name= --force.
    const std::vector<std::string> convert{"convert", "src.bmp", "--out-dir", "out"};
    struct Case {
        std::vector<std::string> args; // after convert's first four words when they start with "+"
        int status;
        const char* errHas;  // "" : nothing on stderr
        const char* written; // a file the run writes, or ""
        bool quiet;          // stdout stays empty
    };
    // In the refused rows the message has to name the option whose value is missing, and the word
    // after it must not have been swallowed as that value.
    const Case cases[] = {
        {{"+", "--name=", "--force"}, 2, "--name=", "", true},
        {{"+", "--name", "--force"}, 2, "--name", "", true},
        {{"+", "--name", "st", "--footing", "--quiet"}, 2, "--footing", "", true},
        {{"+", "--name", "st", "--offset="}, 2, "--offset=", "", true},
        {{"+", "--name", "st", "--preset=", "--quiet"}, 2, "--preset=", "", true},
        {{"+", "--name", "st", "--skip", "-q"}, 2, "--skip", "", true},
        {{"verify", "src.bmp", "--out-dir", "out", "--name=", "--json"}, 2, "--name=", "", true},
        {{"reverse", "c.bmp", "m.mdt", "--columns", "2", "-o", "--force"}, 2, "-o", "", true},
        // An empty footing CSV after '=' is no footing codes, as --footing '' is.
        {{"+", "--name", "st", "--footing=", "--quiet"}, 0, "", "st.pwm", true},
        // Written after '=', a value may start with '-'.
        {{"+", "--name=--force", "--quiet"}, 0, "", "--force.mdt", true},
        {{"convert", "--out-dir", "out", "--name", "st", "--quiet", "--", "-s.bmp"}, 0, "", "st.mdt", true},
        {{"info", "--", "-s.bmp"}, 0, "", "", false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        if (args[0] == "+") {
            args.erase(args.begin());
            args.insert(args.begin(), convert.begin(), convert.end());
        }
        std::string label;
        for (const std::string& a : args) label += a + " ";
        // Two successful rows use the name st. Without a fresh folder the second would stop at the
        // overwrite question, and the emptiness check would see files from earlier rows.
        std::filesystem::remove_all(out);
        std::filesystem::create_directory(out);
        const CliRun r = Run(args);
        EXPECT_EQ(r.status, c.status) << label << r.err;
        if (*c.errHas) EXPECT_NE(r.err.find(c.errHas), std::string::npos) << label << r.err;
        else EXPECT_EQ(r.err, "") << label;
        if (c.quiet) EXPECT_EQ(r.out, "") << label;
        else EXPECT_NE(r.out, "") << label;
        // A row that names no file must leave the folder empty, which covers the refused command
        // lines and info alike.
        if (*c.written) EXPECT_TRUE(std::filesystem::exists(out + "/" + c.written)) << label;
        else EXPECT_TRUE(Snap(out).empty()) << label;
    }
    // A path starting with '/' goes to the reader, never to the option parser.
    const CliRun r = Run({"info", rooted});
#ifdef _WIN32
    // Wine takes a '/' path as its host's, where the picture may not be: only the parse is tested.
    EXPECT_NE(r.status, 2) << r.err;
    EXPECT_EQ(r.err.find(msg::kCliUsage), std::string::npos) << r.err;
#else
    EXPECT_EQ(r.status, 0) << r.err;
#endif
}

TEST_F(Cli, JapaneseNamesWithSpacesConvertAndAreOverwrittenWhenForced)
{
    // 表 and ソ end in 0x5C in CP932: no separator may be seen in them.
    const std::string folder = dir / "表示 ソース";
    std::filesystem::create_directory(testsupport::U8Path(folder));
    // The digit after the space gives the output name BG_ST3 that the checks below rely on.
    WriteSmallSource(folder + testsupport::Native("/表 3.bmp"));
    testsupport::WriteAll(folder + testsupport::Native("/background.csv"), "0:01:7\r\n");
    const std::vector<std::string> args{"convert", folder + testsupport::Native("/表 3.bmp"), "--auto"};
    ASSERT_EQ(Run(args).status, 0);
    const std::string log = folder + testsupport::Native("/BG_ST3.log");
    testsupport::WriteAll(log, "old log");

    // The same command again, without --force: it must stop with status 1 and list the existing
    // files, starting with the chip image under its full, undamaged path.
    const CliRun kept = Run(args);
    EXPECT_EQ(kept.status, 1);
    EXPECT_EQ(kept.err.rfind(folder + testsupport::Native("/BG_ST3.bmp\n"), 0), 0u) << kept.err;
    EXPECT_EQ(testsupport::ReadAll(log), "old log");

    std::vector<std::string> forced = args;
    forced.push_back("--force");
    EXPECT_EQ(Run(forced).status, 0);
    // The marker text has no line break, so finding one proves that the log was written anew.
    EXPECT_NE(testsupport::ReadAll(log).find("\r\n"), std::string::npos);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(testsupport::U8Path(folder)))
        names.push_back(testsupport::Utf8(e.path().filename()));
    // One source, one CSV and eight outputs make ten. A temporary file left over from replacing
    // the outputs would raise the count.
    EXPECT_EQ(names.size(), 10u) << "source, footing CSV and the eight outputs, no temporary left";
}

// The two status lines, then the bytes a conversion writes: chip image 66614, mask 262266,
// definition image 786486, code image 1590, map files 4 + 2 + 8.
TEST_F(Cli, InfoPrintsTheTwoStatusLinesAndTheBytesToWrite)
{
    const CliRun r = Run({"info", "src.bmp", "--match-block", "--offset", "10"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // The offset 10 is hexadecimal, so 16 + 2 gives the 18 patterns. The sizes listed above add up
    // to 1116970; the log is not among them.
    EXPECT_EQ(r.out,
              "サイズ：(16, 8) 色数：256, BGサイズ：(2, 1)\nBGパターン数：18\n出力ファイル合計：1116970バイト\n");
    EXPECT_TRUE(Snap(out).empty());
}

} // namespace

namespace {

// Output the caller never got is a failure: stdout on a full device.
TEST(CliStreams, LostStandardOutputIsAFailure)
{
#ifdef _WIN32
    GTEST_SKIP() << "needs /dev/full and a POSIX shell; Windows has no always-full device";
#else
    testsupport::TempDir dir;
    WriteSmallSource(dir / "src.bmp");
    // A shell is needed here for the redirection. The single quotes keep paths with spaces in one
    // piece, and stderr is discarded so that the expected complaint does not clutter the test
    // output.
    const std::string cmd = std::string("'") + VARDUNE_CLI + "' info '" + (dir / "src.bmp")
                            + "' > /dev/full 2>/dev/null";
    const int status = std::system(cmd.c_str());
    // std::system returns a wait status and not the exit code itself, so the code has to be
    // extracted first.
    EXPECT_EQ(WEXITSTATUS(status), 1);
#endif
}

} // namespace
