// The window's offer to build a palette for a truecolour source: the rule both windows
// follow; they only show the question.
#include "app/VarduneDlg.h"
#include "engine/palette_build.h"
#include "picture/palette_write.h"
#include "platform/fs.h"

namespace {

// NAME.gpl beside the source NAME.png (or .bmp).
std::string PaletteBeside(const std::string& source)
{
    const std::string_view file = paths::FindFileName(source);
    const std::size_t dot = file.rfind('.');
    // For "art/map.png" this is 11 - 7 + 3 = 7, giving "art/map.gpl". A name with no dot, or only
    // a leading one, is kept whole: ".png" becomes ".png.gpl".
    const std::size_t cut = source.size() - file.size()
                            + (dot == std::string_view::npos || dot == 0 ? file.size() : dot);
    return source.substr(0, cut) + ".gpl";
}

} // namespace

CVarduneDlg::Offer CVarduneDlg::OfferPalette()
{
    const std::string path = PaletteBeside(m_fields.m_strSrcBmp);
    if (!m_host.AskYesNo(msg::Format(msg::kBuildPaletteQuestion, path.c_str()), msg::kBuildPaletteCaption))
        return Offer::Declined;
    // A No to either question comes before anything is built or written.
    if (m_host.Exists(path) && !m_host.AskYesNo(path + "\n" + msg::kOverwriteQuestion, msg::kConfirmCaption))
        return Offer::Declined;
    BuiltPalette built;
    const CRes res = RunLong([&] { return BuildPalette({{m_fields.m_strSrcBmp}, std::nullopt, 16}, built); });
    if (!res.m_bOK) {
        Fail(res);
        return Offer::Failed;
    }
    // Drops the four characters of ".gpl". The name is copied into a string because the view
    // points into a temporary.
    const std::string name(paths::FindFileName(path.substr(0, path.size() - 4)));
    platform::AtomicFile out;
    // The chain stops at the first failure, so Commit is reached only after a complete write.
    if (!out.Open(path) || !out.Write(EncodePalette(built.colours, PaletteFormat::Gpl, name)) || !out.Commit()) {
        Error(CRes::Failure(msg::kPaletteWriteFailed, out.Detail()).m_strMsg);
        return Offer::Failed;
    }
    // Must be set before LoadPalette, which reads the path from the options and reports its own
    // errors. On Taken, ReadInputs loads the source again.
    m_options.palette = path;
    return LoadPalette() ? Offer::Taken : Offer::Failed;
}
