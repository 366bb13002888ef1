/*
 * Turns the state of a finished or failed run into one JSON object with a line end. Report opens
 * the object and hands the same JsonWriter to the helpers in turn; each adds its own members to
 * the open object and must close whatever it opens. What appears depends on the run: picture data
 * needs a valid source, counts and cells need status 0 as well.
 */
#include "cli/report.h"

#include <algorithm>
#include <map>

#include "app/inspector.h"
#include "app/output_bytes.h"
#include "app/paths.h"
#include "cli/json.h"
#include "core/footing_table.h"
#include "platform/fs.h"

namespace {

// Keeps the low byte only, so 10 gives "0A" and 256 would give "00".
std::string Hex2(int v)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X", v & 0xFF);
    return buf;
}

void WritePicture(JsonWriter& j, const ChipMaker& cm)
{
    const DibImage& src = cm.Source();
    j.Key("picture").BeginObject().Key("width").Int(src.Width()).Key("height").Int(src.Height());
    j.Key("bits").Int(src.BitCount()).EndObject();
    j.Key("map").BeginObject().Key("columns").Int(cm.MapWidth()).Key("rows").Int(cm.MapHeight()).EndObject();
}

// Cells per map code and cells per footing code, keys as two hex digits.
void WriteCounts(JsonWriter& j, const ChipMaker& cm)
{
    // Sorted maps, so the keys come out in ascending order; the writer itself keeps the order in
    // which they are given. Codes that no cell uses are left out.
    std::map<int, int> codes;
    std::map<int, int> footing;
    const FootingTable table(cm.FootingMap());
    for (const BgMapEntry& e : cm.BgMap()) {
        ++codes[e.code()];
        // A result below zero from Find is counted under code 00, so the footing counts add up to
        // the number of map cells.
        ++footing[std::max(table.Find(e), 0) & 0xFF];
    }
    j.Key("patterns").Int(cm.DefCount());
    // For scripts that chain stages by hand: the next stage's --offset, and what was new.
    j.Key("nextPattern").Int(cm.DefCount());
    // The two numbers always add up to "patterns": with 40 patterns and the first new one at 10,
    // "new" is 30 and "kept" is 10.
    j.Key("new").Int(cm.DefCount() - cm.FirstNewPattern()).Key("kept").Int(cm.FirstNewPattern());
    j.Key("codeCounts").BeginObject();
    for (const auto& [code, n] : codes) j.Key(Hex2(code)).Int(n);
    j.EndObject();
    j.Key("footingCells").BeginObject();
    for (const auto& [code, n] : footing) j.Key(Hex2(code)).Int(n);
    j.EndObject();
}

void WriteCells(JsonWriter& j, const ChipMaker& cm)
{
    j.Key("cells").BeginArray();
    for (const inspector::Cell& c : inspector::CellsOf(cm)) {
        j.BeginObject().Key("x").Int(c.x).Key("y").Int(c.y).Key("pattern").Int(c.pattern);
        j.Key("flipX").Bool(c.flipX).Key("flipY").Bool(c.flipY).Key("block").Int(c.block);
        j.Key("use").String(inspector::UseWord(c.use)).Key("mixed").Bool(c.mixed).EndObject();
    }
    j.EndArray();
}

} // namespace

// Each warning the run gave, as on stderr, with its cells where it has any; two kinds carry
// their numbers as well.
void WriteWarnings(JsonWriter& j, const CVarduneDlg& dlg)
{
    j.Key("warnings").BeginArray();
    for (const Warning& w : dlg.Warnings()) {
        j.BeginObject().Key("kind").String(w.kind).Key("message").String(w.text);
        if (w.id == WarningKind::PatternsOver256) {
            j.Key("patterns").Int(dlg.Engine().DefCount());
            // This warning can come without cells, so the list is tested before its first entry is
            // read; "cell" is then missing.
            if (!w.cells.empty()) j.Key("cell").Pair(w.cells[0].x, w.cells[0].y);
        }
        // "count" is the number of cells, not of patterns. The patterns come from the dialog, not
        // from the warning, and may differ in number.
        if (w.id == WarningKind::MixedPaletteBlocks) {
            j.Key("count").Int(static_cast<std::int64_t>(w.cells.size())).Key("cells").BeginArray();
            for (const CellAt& c : w.cells) j.Pair(c.x, c.y);
            j.EndArray().Key("patterns").BeginArray();
            for (int n : dlg.MixedBlockPatterns()) j.Int(n);
            j.EndArray();
        }
        j.EndObject();
    }
    j.EndArray();
}

namespace {

// "files" is there even when nothing was written, as an empty array.
void WriteFiles(JsonWriter& j, const CVarduneDlg& dlg, bool written)
{
    j.Key("files").BeginArray();
    if (written) {
        const paths::OutputPathSet outputs = paths::ComposeOutputPaths(dlg.Fields().m_strOutDir,
                                                                       dlg.Fields().m_strOutName);
        // What the run wrote: a left-out picture is not listed, even where an older one stays.
        std::vector<std::string> names;
        // The position in the path set doubles as the run::File value, so both must keep the same
        // order.
        for (std::size_t i = 0; i < outputs.size(); ++i)
            if (dlg.Writes(static_cast<run::File>(i))) names.push_back(outputs[i]);
        for (const std::string& path : names) {
            const auto size = platform::FileSize(path);
            j.BeginObject().Key("path").String(path).Key("bytes");
            // A size that cannot be read becomes null, which keeps it apart from a file of 0
            // bytes.
            if (size) j.Int(static_cast<std::int64_t>(*size));
            else j.Null();
            j.EndObject();
        }
    }
    j.EndArray();
}

// Status 0 is the only success. Otherwise the host's last error is added, and "place" only when
// the host has one, as a cell and as a pixel.
void WriteOutcome(JsonWriter& j, const CliHost& host, int status)
{
    j.Key("ok").Bool(status == 0).Key("exitStatus").Int(status);
    if (status == 0) return;
    j.Key("message").String(host.LastError());
    if (const auto& p = host.LastPlace()) {
        j.Key("place").BeginObject().Key("cell").Pair(p->cellX, p->cellY).Key("pixel").Pair(p->pixelX, p->pixelY);
        j.EndObject();
    }
}

std::string Report(const char* command, const CVarduneDlg& dlg, const CliHost& host, int status, bool withFiles,
                   bool cells = false)
{
    JsonWriter j;
    j.BeginObject().Key("command").String(command);
    WriteOutcome(j, host, status);
    const ChipMaker& cm = dlg.Engine();
    // A run that failed before its source was loaded has no picture to describe, so these members
    // are left out.
    if (cm.Source().IsValid()) {
        WritePicture(j, cm);
        // The planned size, given on a failed run too as long as the source is valid; the sizes
        // found on disk are in "files".
        j.Key("outputBytes").Int(static_cast<std::int64_t>(PlannedOutputBytes(cm, dlg.Options().skip)));
        if (status == 0) WriteCounts(j, cm);
        if (status == 0 && cells) WriteCells(j, cm);
    }
    WriteWarnings(j, dlg);
    if (withFiles) WriteFiles(j, dlg, status == 0);
    j.EndObject();
    return j.Text() + "\n";
}

} // namespace

std::string ConvertReport(const CVarduneDlg& dlg, const CliHost& host, int status)
{
    return Report("convert", dlg, host, status, true);
}

std::string InfoReport(const CVarduneDlg& dlg, const CliHost& host, int status, bool cells)
{
    return Report("info", dlg, host, status, false, cells);
}
