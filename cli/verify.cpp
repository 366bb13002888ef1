// vardune-cli verify: the run's outputs drawn back and compared with the source.
#include <cstdio>
#include <optional>
#include <string>

#include "app/paths.h"
#include "cli/json.h"
#include "cli/stage_io.h"
#include "cli/tools.h"
#include "convert/reverse.h"
#include "platform/encoding.h"
#include "platform/fs.h"

namespace {

constexpr std::size_t kListedCells = 10;
constexpr std::uint64_t kMaxLogBytes = 64u << 20;
constexpr const char* kPatternCountLine = "定義パターン数：";

// The pattern count the run logged; nullopt without a log or such a line.
std::optional<int> LoggedPatternCount(const std::string& logPath)
{
    std::string bytes;
    if (!platform::ReadFileBytes(logPath, bytes, kMaxLogBytes)) return std::nullopt;
    const std::string text = platform::Cp932ToUtf8(bytes);
    const std::size_t at = text.rfind(kPatternCountLine);
    if (at == std::string::npos) return std::nullopt;
    const std::string digits = text.substr(at + std::string(kPatternCountLine).size(), 8);
    if (digits.empty() || digits[0] < '0' || digits[0] > '9') return std::nullopt;
    return std::stoi(digits);
}

struct Outcome {
    int status = kToolFailed;
    std::string message; // why the check could not run
    reverse::Comparison comparison;
    std::optional<int> patterns;
};

// A source without a whole cell converts to an empty map: nothing to compare, and the
// outputs are right when the map is empty and the chip image reads.
Outcome CheckNoCells(const std::string& dir, const std::string& name)
{
    Outcome o;
    const std::string chipPath = paths::ComposeOutputPath(dir, name, ".bmp");
    const std::string mapPath = paths::ComposeOutputPath(dir, name, ".mdt");
    DibImage chip;
    std::string map;
    if (chip.ReadPicture(chipPath) != PictureRead::Ok)
        o.message = "the chip image cannot be read as an indexed picture: " + chipPath;
    else if (!platform::ReadFileBytes(mapPath, map, 0))
        o.message = platform::FileSize(mapPath)
                        ? "the source has no whole cell, but the map file is not empty: " + mapPath
                        : "the map file cannot be read: " + mapPath;
    if (!o.message.empty()) return o;
    o.patterns = LoggedPatternCount(paths::ComposeOutputPath(dir, name, ".log"));
    o.status = kToolOk;
    return o;
}

Outcome Check(const std::string& sourcePath, const std::string& dir, const std::string& name)
{
    Outcome o;
    DibImage source;
    if (CRes res = LoadSourcePicture(sourcePath, source); !res.m_bOK) {
        o.message = res.m_strMsg;
        return o;
    }
    const int columns = source.Width() / 8;
    const int rows = source.Height() / 8;
    if (columns == 0 || rows == 0) return CheckNoCells(dir, name);
    DibImage stage;
    const CRes res = DrawRunOutputs(paths::ComposeOutputPath(dir, name, ".bmp"),
                                    paths::ComposeOutputPath(dir, name, ".mdt"), columns, stage);
    if (!res.m_bOK) {
        o.message = res.m_strMsg;
        return o;
    }
    if (stage.Height() / 8 != rows) {
        o.message = "the map file holds " + std::to_string(stage.Height() / 8) + " rows of cells, the source "
                    + std::to_string(rows);
        return o;
    }
    o.patterns = LoggedPatternCount(paths::ComposeOutputPath(dir, name, ".log"));
    o.comparison = reverse::CompareStage(source, stage, kListedCells);
    o.status = o.comparison.differingCells == 0 ? kToolOk : kToolFailed;
    return o;
}

std::string DifferingText(const reverse::Comparison& c)
{
    return std::to_string(c.differingCells) + " of " + std::to_string(c.cells) + " cells differ from the source";
}

bool Over256(const Outcome& o) { return o.patterns && *o.patterns > 256; }

void PrintText(const Outcome& o)
{
    if (!o.message.empty()) {
        std::fprintf(stderr, "%s\n", o.message.c_str());
        return;
    }
    const reverse::Comparison& c = o.comparison;
    if (Over256(o))
        std::printf("The run defined %d patterns, but the map keeps only a pattern number's low 8 bits: cells that "
                    "use a pattern above 255 cannot be drawn back and differ.\n",
                    *o.patterns);
    if (c.differingCells == 0) {
        std::printf("All %d cells match the source.\n", c.cells);
        return;
    }
    std::printf("%s; the first %zu:\n", DifferingText(c).c_str(), c.first.size());
    for (const reverse::CellDifference& d : c.first)
        std::printf("  cell (%d, %d), pixel (%d, %d): the source has index %d, the outputs give %d\n", d.cellX, d.cellY,
                    d.pixelX, d.pixelY, d.source, d.drawn);
}

std::string Report(const Outcome& o)
{
    JsonWriter j;
    j.BeginObject().Key("command").String("verify").Key("ok").Bool(o.status == kToolOk).Key("exitStatus").Int(o.status);
    if (!o.message.empty()) {
        j.Key("message").String(o.message).EndObject();
        return j.Text() + "\n";
    }
    const reverse::Comparison& c = o.comparison;
    if (c.differingCells > 0) j.Key("message").String(DifferingText(c));
    j.Key("cells").Int(c.cells).Key("differingCells").Int(c.differingCells);
    j.Key("patterns");
    if (o.patterns) j.Int(*o.patterns);
    else j.Null();
    j.Key("patternsOver256").Bool(Over256(o));
    j.Key("differences").BeginArray();
    for (const reverse::CellDifference& d : c.first) {
        j.BeginObject().Key("cell").Pair(d.cellX, d.cellY).Key("pixel").Pair(d.pixelX, d.pixelY);
        j.Key("source").Int(d.source).Key("outputs").Int(d.drawn).EndObject();
    }
    j.EndArray().EndObject();
    return j.Text() + "\n";
}

} // namespace

int RunVerify(const std::vector<std::string>& args)
{
    std::string error;
    const auto a = ParseToolArgs(args, {"--out-dir", "--name"}, {"--json"}, error);
    if (!a) return ToolUsageError(error);
    if (a->help) return ToolUsageError("verify: the source, --out-dir and --name are needed");
    if (a->words.size() != 1) return ToolUsageError("verify needs one source picture");
    const auto dir = a->values.find("--out-dir");
    const auto name = a->values.find("--name");
    if (dir == a->values.end() || name == a->values.end()) return ToolUsageError("verify needs --out-dir and --name");

    const Outcome o = Check(a->words[0], dir->second, name->second);
    if (a->Has("--json")) {
        if (!o.message.empty()) std::fprintf(stderr, "%s\n", o.message.c_str());
        std::fputs(Report(o).c_str(), stdout);
    } else {
        PrintText(o);
    }
    std::fflush(stdout);
    return o.status;
}
