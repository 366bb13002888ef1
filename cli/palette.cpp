// vardune-cli palette: palette blocks built from the cells of pictures that share them.
#include <filesystem>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/cli_host.h"
#include "cli/commands.h"
#include "engine/palette_build.h"
#include "picture/DibImage.h"
#include "picture/palette_map.h"
#include "picture/palette_write.h"
#include "platform/commit.h"
#include "platform/console.h"
#include "platform/fs.h"
#include "text/messages.h"

namespace {

// Takes exactly '#' and six hex digits, red in the highest byte: "#F8A000" gives 0xF8A000. The
// check comes first because stoul alone would accept a sign or leading spaces, and would throw on
// text with no digits.
std::optional<std::uint32_t> ParseColour(const std::string& text)
{
    if (text.size() != 7 || text[0] != '#' || text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        return std::nullopt;
    return static_cast<std::uint32_t>(std::stoul(text.substr(1), nullptr, 16));
}

// Goes through u8string so that the name is UTF-8 on every platform, whatever the system's narrow
// encoding is. Path below is the way back.
std::string Utf8(const std::filesystem::path& p)
{
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

std::filesystem::path Path(const std::string& utf8) { return std::u8string(utf8.begin(), utf8.end()); }

// One output held in memory until all of them are ready. Empty bytes mean that the encoding
// failed, which WriteAll reports; failure is the message for this file and is borrowed, not owned.
struct Planned {
    std::string path;
    std::string bytes;
    const char* failure;
};

// Each picture in the palette's indices, as an indexed PNG named after it.
CRes PlanIndexed(const CliArgs& args, const BuiltPalette& palette, std::vector<Planned>& files)
{
    const PaletteMap map(palette.colours);
    for (const std::string& picture : args.pictures) {
        // Only the file name is kept and its extension replaced, so a/tree.bmp and b/tree.png both
        // become tree.png in the folder. The second is refused below, as it would otherwise
        // replace the first.
        const std::string path = Utf8(Path(*args.indexedDir) / Path(picture).filename().replace_extension(".png"));
        for (const Planned& f : files)
            if (f.path == path) return CRes::Failure(msg::Format(msg::kPaletteSameIndexedName, path.c_str()));
        DibImage d;
        PaletteMiss miss;
        if (d.ReadPicture(picture, map, miss) != PictureRead::Ok)
            return CRes::Failure(msg::kPaletteIndexedWriteFailed, picture);
        files.push_back({path, d.EncodePng(), msg::kPaletteIndexedWriteFailed});
    }
    return CRes::Success();
}

// Compares files by identity rather than by spelling, so an input reached through another form of
// its path is still found.
CRes CheckNotAnInput(const std::vector<Planned>& files, const std::vector<std::string>& inputs)
{
    for (const Planned& f : files) {
        const auto out = platform::IdentifyFile(f.path);
        // An output that cannot be identified, such as one not there yet, is skipped. Without
        // this, its empty result would equal that of an input which cannot be identified either.
        if (!out) continue;
        for (const std::string& input : inputs)
            if (platform::IdentifyFile(input) == out) return CRes::Failure(msg::kInputIsOutput, input);
    }
    return CRes::Success();
}

// All files or none: each made under a temporary name, then moved into place together.
CRes WriteAll(const std::vector<Planned>& files)
{
    // The files are held by pointer, so the addresses in group stay valid while this vector grows.
    std::vector<std::unique_ptr<platform::AtomicFile>> open;
    std::vector<platform::AtomicFile*> group;
    for (const Planned& f : files) {
        open.push_back(std::make_unique<platform::AtomicFile>());
        platform::AtomicFile& out = *open.back();
        // Empty bytes are caught before the file is opened; there is no system detail to show
        // then, so the path is given instead.
        if (f.bytes.empty() || !out.Open(f.path) || !out.Write(f.bytes) || !out.Finish())
            return CRes::Failure(f.failure, f.bytes.empty() ? f.path : out.Detail());
        group.push_back(&out);
    }
    std::size_t failed = 0;
    // group has one entry for each of files, in the same order, because the loop above either adds
    // one or returns. The index in failed therefore fits both.
    if (!platform::MoveAllIntoPlace(group, failed))
        return CRes::Failure(files[failed].failure, group[failed]->Detail());
    return CRes::Success();
}

} // namespace

void PaletteOptions(CLI::App& app, CliArgs& args)
{
    CliArgs::Words& w = args.words;
    app.add_option("PICTURE", args.pictures, msg::kHelpPalettePictures)->type_name("");
    app.add_option("-o,--output", w.output, msg::kHelpPaletteOut)->type_name("FILE");
    app.add_option("--blank", w.blank, msg::kHelpBlank)->type_name("#RRGGBB");
    app.add_option("--max-blocks", w.maxBlocks, msg::kHelpMaxBlocks)->type_name("N");
    app.add_option("--indexed-dir", w.indexedDir, msg::kHelpIndexedDir)->type_name("DIR");
    app.add_flag("--force", args.force, msg::kHelpForce);
}

// Turns the raw words into typed arguments and returns the first complaint, or "" when all is
// well. RunPalette relies on it: it dereferences PaletteFormatOf(args.output) without asking
// again.
std::string CheckPalette(const CLI::App& app, CliArgs& args)
{
    if (args.pictures.empty()) return msg::kPaletteNeedsPictures;
    if (!Given(app, "-o")) return msg::Format(msg::kCliMissingOption, "-o");
    args.output = args.words.output;
    if (!PaletteFormatOf(args.output)) return msg::Format(msg::kPaletteBadOutput, args.output.c_str());
    if (Given(app, "--blank")) {
        args.blank = ParseColour(args.words.blank);
        if (!args.blank) return msg::Format(msg::kPaletteBadBlank, args.words.blank.c_str());
    }
    if (Given(app, "--max-blocks")) {
        const std::string& n = args.words.maxBlocks;
        // The length and digit tests come before stoi, which could throw otherwise. "07" passes as
        // 7, while "0", "17" and "016" are refused.
        if (n.empty() || n.size() > 2 || n.find_first_not_of("0123456789") != std::string::npos || std::stoi(n) < 1
            || std::stoi(n) > 16)
            return msg::Format(msg::kPaletteBadMaxBlocks, n.c_str());
        args.maxBlocks = std::stoi(n);
    }
    args.indexedDir = Taken(app, "--indexed-dir", args.words.indexedDir);
    return "";
}

// Builds and encodes everything in memory first, then checks the outputs against the inputs, asks
// about existing files and writes last. A failure before WriteAll leaves the disk as it was.
ExitStatus RunPalette(const CliArgs& args)
{
    BuiltPalette palette;
    CliHost host(args.force, false);
    if (const CRes res = BuildPalette({args.pictures, args.blank, args.maxBlocks}, palette); !res.m_bOK) {
        host.ShowFailure(res);
        return ExitStatus::Failed;
    }
    const std::string name = Utf8(Path(args.output).stem());
    std::vector<Planned> files{
        {args.output, EncodePalette(palette.colours, *PaletteFormatOf(args.output), name), msg::kPaletteWriteFailed}};
    // Like --out-dir, the folder must be there: a mistyped name makes no folders.
    if (args.indexedDir && !platform::Exists(*args.indexedDir + "/"))
        return Fail(CRes::Failure(msg::kOutDirMissing, *args.indexedDir).m_strMsg);
    if (args.indexedDir)
        if (const CRes res = PlanIndexed(args, palette, files); !res.m_bOK) return Fail(res.m_strMsg);
    // Stands before the overwrite question, so neither a yes nor --force lets an output replace
    // one of the pictures.
    if (const CRes res = CheckNotAnInput(files, args.pictures); !res.m_bOK) return Fail(res.m_strMsg);
    // Existing outputs are gathered into one question, so a single answer covers them all.
    std::string existing;
    for (const Planned& f : files)
        if (platform::Exists(f.path)) existing += f.path + "\n";
    if (!existing.empty() && !host.AskYesNo(existing + msg::kOverwriteQuestion, msg::kConfirmCaption))
        return ExitStatus::Failed;
    if (const CRes res = WriteAll(files); !res.m_bOK) return Fail(res.m_strMsg);
    platform::WriteText(stdout, msg::Format(msg::kPaletteBuilt, args.output.c_str(), palette.blocks,
                                            std::to_string(palette.cells).c_str(), palette.sets)
                                    + "\n");
    return ExitStatus::Ok;
}
