// vardune-cli reverse: the stage picture drawn back from a chip image and a map file.
#include <cstdio>
#include <string>

#include "cli/cli_host.h"
#include "cli/stage_io.h"
#include "cli/tools.h"
#include "core/messages.h"
#include "platform/encoding.h"
#include "platform/fs.h"

namespace {

// A whole number of cells, 1 or more, that a picture within the size limit can have.
bool ParseColumns(const std::string& text, int& columns)
{
    if (text.empty() || text.size() > 7 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    columns = std::stoi(text);
    return columns > 0;
}

CRes ColumnsFromSource(const std::string& path, int& columns)
{
    DibImage source;
    const CRes res = LoadSourcePicture(path, source);
    if (!res.m_bOK) return res;
    columns = source.Width() / 8;
    if (columns == 0) return CRes::Failure("the source picture is narrower than one cell: " + path);
    return CRes::Success();
}

bool EndsWith(const std::string& path, const char* ext) { return platform::ToUpperLetters(path).ends_with(ext); }

int Fail(const CRes& res)
{
    std::fprintf(stderr, "%s\n", res.m_strMsg.c_str());
    return kToolFailed;
}

// Writing over an input (through any link to it) would destroy what the picture is drawn from.
CRes CheckNotAnInput(const std::string& outPath, const std::vector<std::string>& inputs)
{
    const auto out = platform::IdentifyFile(outPath);
    if (!out) return CRes::Success();
    for (const std::string& input : inputs)
        if (platform::IdentifyFile(input) == out) return CRes::Failure(std::string(msg::kInputIsOutput) + "\n" + input);
    return CRes::Success();
}

} // namespace

int RunReverse(const std::vector<std::string>& args)
{
    std::string error;
    const auto a = ParseToolArgs(args, {"--columns", "--source", "-o", "--output"}, {"--force"}, error);
    if (!a) return ToolUsageError(error);
    if (a->help) return ToolUsageError("reverse: the chip image, the map file, the map width and -o are needed");
    if (a->words.size() != 2) return ToolUsageError("reverse needs the chip image and the map file");
    const auto columnsArg = a->values.find("--columns");
    const auto sourceArg = a->values.find("--source");
    if ((columnsArg == a->values.end()) == (sourceArg == a->values.end()))
        return ToolUsageError("reverse needs either --columns N or --source PICTURE");
    auto output = a->values.find("-o");
    if (output == a->values.end()) output = a->values.find("--output");
    if (output == a->values.end()) return ToolUsageError("reverse needs -o OUT.bmp or -o OUT.png");
    const std::string& outPath = output->second;
    const bool png = EndsWith(outPath, ".PNG");
    if (!png && !EndsWith(outPath, ".BMP")) return ToolUsageError("-o takes a .bmp or .png name: " + outPath);

    std::vector<std::string> inputs = a->words;
    if (sourceArg != a->values.end()) inputs.push_back(sourceArg->second);
    if (const CRes res = CheckNotAnInput(outPath, inputs); !res.m_bOK) return Fail(res);

    int columns = 0;
    if (columnsArg != a->values.end()) {
        if (!ParseColumns(columnsArg->second, columns))
            return ToolUsageError("--columns takes a whole number of cells from 1 up: " + columnsArg->second);
    } else if (const CRes res = ColumnsFromSource(sourceArg->second, columns); !res.m_bOK) {
        return Fail(res);
    }
    DibImage stage;
    if (const CRes res = DrawRunOutputs(a->words[0], a->words[1], columns, stage); !res.m_bOK) return Fail(res);
    const std::string bytes = png ? stage.EncodePng() : stage.EncodeBmp();
    // Asked as convert asks: on a terminal, or not at all without --force.
    CliHost host(a->Has("--force"), false);
    if (platform::Exists(outPath) && !host.AskYesNo(outPath + "\n" + msg::kOverwriteQuestion, msg::kConfirmCaption))
        return kToolFailed;
    platform::AtomicFile out;
    if (bytes.empty() || !out.Open(outPath) || !out.Write(bytes) || !out.Commit())
        return Fail(CRes::Failure("the stage picture could not be written: " + outPath));
    std::printf("%s: %d x %d pixels, %d x %d cells\n", outPath.c_str(), stage.Width(), stage.Height(), columns,
                stage.Height() / 8);
    return kToolOk;
}
