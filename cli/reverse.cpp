// vardune-cli reverse: the stage picture drawn back from a chip image and a map file.
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/cli_host.h"
#include "cli/commands.h"
#include "cli/stage_io.h"
#include "platform/console.h"
#include "platform/encoding.h"
#include "platform/fs.h"
#include "run/input_guard.h"
#include "text/messages.h"

namespace {

// A whole number of cells, 1 or more, that a picture within the size limit can have.
bool ParseColumns(const std::string& text, int& columns)
{
    // Seven digits at most, so stoi cannot overflow: the largest is 9999999. Zero passes this line
    // and is refused by the last one.
    if (text.empty() || text.size() > 7 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    columns = std::stoi(text);
    return columns > 0;
}

// Derives the map's width from the original picture, at 8 pixels a cell. Without a palette only
// the picture's size is read; with one the whole picture is loaded.
CRes ColumnsFromSource(const std::string& path, const std::optional<std::string>& palette, int& columns)
{
    int width = 0;
    CRes res;
    if (palette) {
        // Read as convert reads it, so a colour the palette lacks is named here too.
        DibImage source;
        res = LoadSourcePicture(path, source, *palette);
        width = source.Width();
    } else {
        res = ReadPictureWidth(path, width);
    }
    // Must come before the division, as width means nothing after a failed read.
    if (!res.m_bOK) return res;
    // A remainder is dropped: 260 pixels give 32 columns, and 7 pixels give 0, which is refused.
    columns = width / 8;
    if (columns == 0) return CRes::Failure(msg::kReverseSourceNarrow, path);
    return CRes::Success();
}

// The path is put in upper case before the comparison, so ext must be given in upper case: ".PNG"
// matches stage.png, ".png" would match nothing with letters in it.
bool EndsWith(const std::string& path, const char* ext) { return platform::ToUpperLetters(path).ends_with(ext); }
bool WritesPng(const std::string& path) { return EndsWith(path, ".PNG"); }

} // namespace

void ReverseOptions(CLI::App& app, CliArgs& args)
{
    CliArgs::Words& w = args.words;
    app.add_option("CHIP", args.chip, msg::kHelpChip)->type_name("");
    app.add_option("MAP", args.map, msg::kHelpMap)->type_name("");
    app.add_option("--columns", w.columns, msg::kHelpColumns)->type_name("N");
    app.add_option("--source", w.widthFrom, msg::kHelpWidthFrom)->type_name("PICTURE");
    app.add_option("--palette", w.palette, msg::kHelpReversePalette)->type_name("FILE");
    app.add_option("-o,--output", w.output, msg::kHelpOutput)->type_name("OUT");
    app.add_flag("--force", args.force, msg::kHelpForce);
}

// Returns the first complaint, or "" when the arguments can be used. On success exactly one source
// of the width is set, args.columns or args.widthFrom, and the output ends in .png or .bmp.
std::string CheckReverse(const CLI::App& app, CliArgs& args)
{
    if (!Given(app, "CHIP") || !Given(app, "MAP")) return msg::kReverseNeedsInputs;
    // Equal when both options are given or neither is, and both cases are refused.
    if (Given(app, "--columns") == Given(app, "--source")) return msg::kReverseNeedsWidth;
    if (!Given(app, "-o")) return msg::Format(msg::kCliMissingOption, "-o");
    args.output = args.words.output;
    if (!WritesPng(args.output) && !EndsWith(args.output, ".BMP"))
        return msg::Format(msg::kReverseBadOutput, args.output.c_str());
    args.widthFrom = Taken(app, "--source", args.words.widthFrom);
    args.palette = Taken(app, "--palette", args.words.palette);
    if (args.palette && !args.widthFrom) return msg::kReversePaletteNeedsSource;
    if (Given(app, "--columns") && !ParseColumns(args.words.columns, args.columns))
        return msg::Format(msg::kReverseBadColumns, args.words.columns.c_str());
    return "";
}

// Checks paths, settles the width, reads the map, draws the stage and encodes it, all before the
// question about overwriting. A bad input therefore ends the command before the user is asked and
// before the output is touched.
ExitStatus RunReverse(const CliArgs& args)
{
    const std::string& outPath = args.output;
    // The optional files count as inputs too, so the output cannot replace the picture or palette
    // that the width was taken from.
    std::vector<std::string> inputs{args.chip, args.map};
    if (args.widthFrom) inputs.push_back(*args.widthFrom);
    if (args.palette) inputs.push_back(*args.palette);
    if (const CRes res = CheckInputsAreNotOutputs(inputs, {outPath}); !res.m_bOK) return Fail(res.m_strMsg);

    // Holds the value of --columns, or is replaced from the source picture. It must be settled
    // before ReadRunMap, which needs it to read the map's cells into rows.
    int columns = args.columns;
    if (args.widthFrom)
        if (const CRes res = ColumnsFromSource(*args.widthFrom, args.palette, columns); !res.m_bOK)
            return Fail(res.m_strMsg);
    reverse::StageMap cells;
    DibImage stage;
    if (const CRes res = ReadRunMap(args.map, columns, cells); !res.m_bOK) return Fail(res.m_strMsg);
    if (const CRes res = DrawRunOutputs(args.chip, cells, stage); !res.m_bOK) return Fail(res.m_strMsg);
    // CheckReverse let only .png and .bmp through, so whatever is not PNG here is BMP.
    const std::string bytes = WritesPng(outPath) ? stage.EncodePng() : stage.EncodeBmp();
    // Asked as convert asks: on a terminal, or not at all without --force.
    CliHost host(args.force, false);
    if (platform::Exists(outPath) && !host.AskYesNo(outPath + "\n" + msg::kOverwriteQuestion, msg::kConfirmCaption))
        return ExitStatus::Failed;
    platform::AtomicFile out;
    // Empty bytes mean a failed encoding and stop the chain before Open. Commit comes last, once
    // the whole picture has been written.
    if (bytes.empty() || !out.Open(outPath) || !out.Write(bytes) || !out.Commit())
        return Fail(CRes::Failure(msg::kReverseWriteFailed, outPath).m_strMsg);
    // The last number is the rows of cells: a stage 224 pixels high has 28.
    platform::WriteText(stdout, msg::Format(msg::kReverseDone, outPath.c_str(), stage.Width(), stage.Height(), columns,
                                            stage.Height() / 8)
                                    + "\n");
    return ExitStatus::Ok;
}
