// vardune-cli verify: the run's outputs drawn back and compared with the source.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/VarduneDlg.h"
#include "app/paths.h"
#include "cli/cli_host.h"
#include "cli/commands.h"
#include "cli/json.h"
#include "cli/stage_io.h"
#include "convert/reverse.h"
#include "platform/console.h"
#include "platform/fs.h"

namespace {

// Limits the cells printed as text and the "differences" array of the JSON report; the report's
// "cells" array is not cut.
constexpr std::size_t kListedCells = 10;

// Starts as Failed, so a path that only sets message and returns already carries the right exit
// status. A message that is not empty means there is no comparison to show.
struct Result {
    ExitStatus status = ExitStatus::Failed;
    std::string message; // why the check could not run
    reverse::Comparison comparison;
    // Empty when the count is unknown: the build failed, or its records are not those of the map
    // file.
    std::optional<int> patterns;
    std::vector<std::uint32_t> sourceTable, drawnTable; // 256 colours each, for the cells' colours
    // The mask keeps any index inside the 256 entries, so 258 reads entry 2. The table must have
    // been filled by Compare first, as it starts out empty.
    std::uint32_t sourceColour(int i) const { return sourceTable[static_cast<std::size_t>(i) & 255]; }
    std::uint32_t drawnColour(int i) const { return drawnTable[static_cast<std::size_t>(i) & 255]; }
};

std::vector<std::uint32_t> Colours(const DibImage& picture)
{
    // Always 256 entries, whatever the picture's table holds: 16 colours fill entries 0 to 15 and
    // the rest stay 0, which lets the masked lookups in Result go without a size test.
    std::vector<std::uint32_t> c(256, 0);
    for (std::size_t i = 0; i < std::min<std::size_t>(256, picture.ColorTable().size()); ++i)
        c[i] = ToRgb(picture.ColorTable()[i]);
    return c;
}

// The records a build made and a map file holds say the same: the file was written by a
// build of these inputs, so that build's pattern count is the run's.
bool SameRecords(const std::vector<BgMapEntry>& built, const std::vector<BgMapEntry>& read)
{
    // Must come before the loop, which indexes both lists by the length of the first.
    if (built.size() != read.size()) return false;
    for (std::size_t i = 0; i < built.size(); ++i)
        if (built[i].flip() != read[i].flip() || built[i].palBlock() != read[i].palBlock()
            || built[i].code() != read[i].code())
            return false;
    return true;
}

// A source without a whole cell converts to an empty map: nothing to compare, and the
// outputs are right when the map is empty and the chip image reads.
std::string CheckNoCells(const std::string& chipPath, const std::string& mapPath)
{
    DibImage chip;
    std::string map;
    if (chip.ReadPicture(chipPath) != PictureRead::Ok)
        return CRes::Failure(msg::kStageChipUnreadable, chipPath).m_strMsg;
    // With a limit of 0 only an empty map passes. FileSize then picks the message, telling a map
    // that has content from one that cannot be read.
    if (!platform::ReadFileBytes(mapPath, map, 0))
        return CRes::Failure(platform::FileSize(mapPath) ? msg::kVerifyMapNotEmpty : msg::kStageMapUnreadable, mapPath)
            .m_strMsg;
    return "";
}

// The outputs against a source the dialog's load road has read and built from.
Result Compare(const ChipMaker& engine, bool built, const CliArgs& args)
{
    Result r;
    const DibImage& source = engine.Source();
    // outDir and name are dereferenced without a test here and in Check, so CheckVerify must have
    // filled both.
    const paths::OutputPathSet outputs = paths::ComposeOutputPaths(*args.outDir, *args.name);
    const std::string& chipPath = outputs[run::kChip];
    const std::string& mapPath = outputs[run::kMdt];
    // Whole cells only: a source 260 pixels wide has 32 columns, and the 4 pixels left over belong
    // to none.
    const int columns = source.Width() / 8;
    const int rows = source.Height() / 8;
    reverse::StageMap cells;
    if (columns == 0 || rows == 0) {
        r.message = CheckNoCells(chipPath, mapPath);
    } else {
        // Compared cell by cell from the chip image: no stage picture beside the source.
        DibImage chip;
        // The column count comes from the source, and the map is cut into rows by it. The chip
        // image is read only if that worked, so the first failure is the one reported.
        CRes res = ReadRunMap(mapPath, columns, cells);
        if (res.m_bOK) res = ReadRunChip(chipPath, chip);
        if (!res.m_bOK) r.message = res.m_strMsg;
        else if (cells.rows != rows) r.message = msg::Format(msg::kVerifyRowsDiffer, cells.rows, rows);
        else {
            r.comparison = reverse::CompareStage(source, chip, cells);
            r.sourceTable = Colours(source);
            r.drawnTable = Colours(chip);
        }
    }
    if (!r.message.empty()) return r;
    // For a source without whole cells, cells.cells is still empty here, so it matches a build
    // whose map is empty too.
    if (built && SameRecords(engine.BgMap(), cells.cells)) r.patterns = engine.DefCount();
    // Only the comparison decides the status; a count above 256 patterns is reported but does not
    // fail the check.
    r.status = r.comparison.Whole() ? ExitStatus::Ok : ExitStatus::Failed;
    return r;
}

Result Check(const CliArgs& args)
{
    // An empty name or folder would name files elsewhere: refused as convert refuses them.
    for (const auto& [given, message] :
         {std::pair{*args.name, msg::kNoOutName}, std::pair{*args.outDir, msg::kNoOutDir}})
        if (given.empty()) {
            Result r;
            r.message = message;
            return r;
        }
    // The load road as info runs it, without its texts: its message is the check's.
    CliHost host(false, true, true);
    // The source and the build compared later belong to this dialog, so Compare has to run before
    // it goes out of scope. The Result copies the colours it needs and can outlive it.
    CVarduneDlg dlg(host);
    dlg.OnInitDialog();
    host.controls.m_strSrcBmp = args.source;
    host.controls.m_strPresetBmp = args.preset.value_or("");
    host.controls.m_strPatternOffset = args.offset;
    host.controls.m_bMatchPaletteBlock = args.matchBlock ? 1 : 0;
    RunOptions options;
    options.palette = args.palette.value_or("");
    dlg.SetOptions(options);
    // Controls and options are all set before this call, because the load works from them.
    const Outcome loaded = dlg.OnLoad();
    // An outcome that is neither Refused nor Success goes on as long as the source is valid;
    // Compare is then told that there is no build to take a count from.
    if (loaded == Outcome::Refused || !dlg.Engine().Source().IsValid()) {
        Result r;
        r.message = host.LastError();
        return r;
    }
    // A build that fails (other inputs than the run's) leaves the count unknown, not the check.
    return Compare(dlg.Engine(), loaded == Outcome::Success, args);
}

std::string DifferingText(const reverse::Comparison& c)
{
    return msg::Format(msg::kVerifyDiffering, c.differingCells, c.cells, c.mixedCells);
}

std::string TableText(const reverse::Comparison& c)
{
    return msg::Format(c.byColour ? msg::kVerifyTableDiffersFromPalette : msg::kVerifyTableDiffers, c.tableEntry,
                       c.tableChip, c.tableSource);
}

// The first failure to say: the table, else the cells.
std::string FailureText(const reverse::Comparison& c) { return c.tableEntry >= 0 ? TableText(c) : DifferingText(c); }

std::string CellLine(const Result& r, const reverse::CellDifference& d)
{
    // Compared by index, the two numbers are printed as they are; compared by colour, each is
    // looked up in its own picture's table, since one index may mean different colours in the two.
    if (!r.comparison.byColour)
        return msg::Format(msg::kVerifyCell, d.cellX, d.cellY, d.pixelX, d.pixelY, d.source, d.drawn);
    return msg::Format(msg::kVerifyCellColour, d.cellX, d.cellY, d.pixelX, d.pixelY, r.sourceColour(d.source),
                       r.drawnColour(d.drawn));
}

// Six digits with leading zeros, so 0x00FF is written as "#0000FF".
std::string Hex(std::uint32_t rgb) { return msg::Format("#%06X", rgb); }

// An unknown count gives false, and so does 256 itself; 257 is the first that is over.
bool Over256(const Result& r) { return r.patterns && *r.patterns > 256; }

void PrintText(const Result& r)
{
    if (!r.message.empty()) {
        platform::WriteText(stderr, r.message + "\n");
        return;
    }
    const reverse::Comparison& c = r.comparison;
    std::string text;
    if (Over256(r)) text += msg::Format(msg::kVerifyOver256, *r.patterns) + "\n";
    if (c.tableEntry >= 0) text += TableText(c) + "\n";
    // Cells can all match while a colour table entry differs. The table line then stands alone,
    // and the line saying that all match is held back.
    if (c.differingCells == 0) {
        if (c.tableEntry < 0) text += msg::Format(msg::kVerifyAllMatch, c.cells) + "\n";
    } else {
        // The heading gives the full number of differing cells beside the number listed: 37
        // differing cells list 10, and 4 list 4.
        const std::size_t listed = std::min(c.differing.size(), kListedCells);
        text += msg::Format(msg::kVerifyFirstCells, DifferingText(c).c_str(), static_cast<int>(listed)) + "\n";
        for (std::size_t i = 0; i < listed; ++i) text += CellLine(r, c.differing[i]) + "\n";
    }
    platform::WriteText(stdout, text);
}

std::string Report(const Result& r)
{
    JsonWriter j;
    const bool ok = r.status == ExitStatus::Ok;
    j.BeginObject()
        .Key("command")
        .String("verify")
        .Key("ok")
        .Bool(ok)
        .Key("exitStatus")
        .Int(static_cast<int>(r.status));
    // The short form: without a comparison the report ends after the message, so a reader must not
    // count on the keys below.
    if (!r.message.empty()) {
        j.Key("message").String(r.message).EndObject();
        return j.Text() + "\n";
    }
    const reverse::Comparison& c = r.comparison;
    // The same key as in the short form, here for a comparison that ran and failed; "comparedBy"
    // is present only in this case.
    if (!c.Whole()) j.Key("message").String(FailureText(c));
    j.Key("comparedBy").String(c.byColour ? "colours" : "indices");
    j.Key("cellCount").Int(c.cells).Key("differingCells").Int(c.differingCells).Key("mixedCells").Int(c.mixedCells);
    j.Key("cells").BeginArray();
    for (const reverse::CellDifference& d : c.differing)
        j.BeginObject()
            .Key("cell")
            .Pair(d.cellX, d.cellY)
            .Key("pixels")
            .Int(d.pixels)
            .Key("mixed")
            .Bool(d.mixed)
            .EndObject();
    j.EndArray();
    j.Key("colourTable");
    if (c.tableEntry < 0) j.Null();
    else
        j.BeginObject()
            .Key("entry")
            .Int(c.tableEntry)
            .Key("chip")
            .String(Hex(c.tableChip))
            .Key("source")
            .String(Hex(c.tableSource))
            .EndObject();
    j.Key("patterns");
    // null means unknown. "patternsOver256" is false then as well, so the two have to be read
    // together.
    if (r.patterns) j.Int(*r.patterns);
    else j.Null();
    j.Key("patternsOver256").Bool(Over256(r));
    j.Key("differences").BeginArray();
    for (std::size_t i = 0; i < std::min(c.differing.size(), kListedCells); ++i) {
        const reverse::CellDifference& d = c.differing[i];
        j.BeginObject().Key("cell").Pair(d.cellX, d.cellY).Key("pixel").Pair(d.pixelX, d.pixelY);
        j.Key("source").Int(d.source).Key("outputs").Int(d.drawn);
        if (c.byColour)
            j.Key("sourceColour")
                .String(Hex(r.sourceColour(d.source)))
                .Key("outputsColour")
                .String(Hex(r.drawnColour(d.drawn)));
        j.EndObject();
    }
    j.EndArray().EndObject();
    return j.Text() + "\n";
}

} // namespace

// CLI11 keeps references to these variables and writes them while parsing, so args must outlive
// the parse. Options with a value land in args.words, and CheckVerify moves them on; the source
// and the flags are written directly.
void VerifyOptions(CLI::App& app, CliArgs& args)
{
    CliArgs::Words& w = args.words;
    app.add_option("SOURCE", args.source, msg::kHelpVerifySource)->type_name("");
    app.add_option("--out-dir", w.outDir, msg::kHelpVerifyOutDir)->type_name("DIR");
    app.add_option("--name", w.name, msg::kHelpVerifyName)->type_name("NAME");
    app.add_option("--preset", w.preset, msg::kHelpVerifyPreset)->type_name("FILE");
    app.add_option("--palette", w.palette, msg::kHelpPalette)->type_name("FILE");
    app.add_option("--offset", w.offset, msg::kHelpVerifyOffset)->type_name("HEX");
    app.add_flag("--match-block", args.matchBlock, msg::kHelpVerifyMatchBlock);
    app.add_flag("--json", args.json, msg::kHelpJson);
}

std::string CheckVerify(const CLI::App& app, CliArgs& args)
{
    if (!Given(app, "SOURCE")) return msg::kCliNoSource;
    // Tests only that the options were given, in this order; an empty value is refused later, in
    // Check.
    for (const char* name : {"--out-dir", "--name"})
        if (!Given(app, name)) return msg::Format(msg::kCliMissingOption, name);
    args.outDir = args.words.outDir;
    args.name = args.words.name;
    args.preset = Taken(app, "--preset", args.words.preset);
    args.palette = Taken(app, "--palette", args.words.palette);
    return TakeOffset(app, args);
}

ExitStatus RunVerify(const CliArgs& args)
{
    const Result r = Check(args);
    if (args.json) {
        // The message goes to stderr as well, while stdout still gets a complete JSON object.
        if (!r.message.empty()) platform::WriteText(stderr, r.message + "\n");
        platform::WriteText(stdout, Report(r));
    } else {
        PrintText(r);
    }
    return r.status;
}
