// Input pickers, auto-set, the pattern offset reader and the load road.
#include <cerrno>
#include <cstdio>
#include <new>

#include "app/VarduneDlg.h"
#include "app/paths.h"
#include "app/picker_start.h"
#include "picture/palette_file.h"
#include "platform/encoding.h"
#include "platform/fs.h"
#include "text/messages.h"

namespace {

constexpr const char* kAutoSetFootingCsv = "background.csv";
constexpr const char* kAutoSetNamePrefix = "BG_ST";

} // namespace

// The fields are not read into the members first: every other field shows its stored value
// again. The picker still starts where the field's text, as it now stands, points.
void CVarduneDlg::PickFileInto(std::string DialogFields::*member, pickers::Kind kind)
{
    DialogFields shown;
    m_host.DoDataExchange(shown, true);
    const auto path = m_host.PickOpenFile(kind, pickers::StartFolder(shown.*member, platform::IsDirectory));
    if (!path) return;
    m_fields.*member = *path;
    UpdateData(false);
}

void CVarduneDlg::OnBrowseSrcBmp() { PickFileInto(&DialogFields::m_strSrcBmp, pickers::Kind::Picture); }
void CVarduneDlg::OnBrowsePresetBmp() { PickFileInto(&DialogFields::m_strPresetBmp, pickers::Kind::Picture); }
void CVarduneDlg::OnBrowseFootingCsv() { PickFileInto(&DialogFields::m_strFootingCsv, pickers::Kind::Csv); }

// The palette is an option, not a field: a window shows it in its palette field.
void CVarduneDlg::OnBrowsePalette()
{
    const auto path = m_host.PickOpenFile(pickers::Kind::Palette,
                                          pickers::StartFolder(m_options.palette, platform::IsDirectory));
    if (path) m_options.palette = *path;
}

void CVarduneDlg::OnBrowseOutDir()
{
    UpdateData(true);
    const auto path = m_host.PickFolder(pickers::StartFolder(m_fields.m_strOutDir, platform::IsDirectory));
    if (!path) return;
    m_fields.m_strOutDir = *path;
    UpdateData(false);
}

void CVarduneDlg::OnAutoSet()
{
    UpdateData(true);
    if (!paths::MentionsPictureSuffix(m_fields.m_strSrcBmp)) {
        Notify(msg::kNoSourceBmp);
        return;
    }
    // A bare or relative name is cut as the full path it stands for.
    const std::string dir = paths::CutFileName(platform::AbsolutePath(m_fields.m_strSrcBmp));
    const char digit = paths::FirstDigit(paths::FindFileName(m_fields.m_strSrcBmp));
    m_fields.m_strOutDir = dir;
    m_fields.m_strFootingCsv = dir + platform::kSeparator + kAutoSetFootingCsv;
    m_fields.m_strOutName = std::string(kAutoSetNamePrefix) + digit;
    UpdateData(false);
}

// Upper-cases the field in place (the user sees that), then reads it; a value that is no
// pattern number gets its box and -1.
int CVarduneDlg::UpperCaseAndCheckPatternOffset()
{
    if (m_fields.m_strPatternOffset.empty()) return 0;
    m_fields.m_strPatternOffset = platform::ToUpperLetters(m_fields.m_strPatternOffset);
    unsigned int value = 0;
    // The C library's own reading: white space, sign and "0X" prefix, three characters at most.
    if (std::sscanf(m_fields.m_strPatternOffset.c_str(), "%03X", &value) != 1) {
        Notify(msg::kOffsetNotHex);
        return -1;
    }
    if (value >= 0x400) {
        Notify(msg::kOffsetOutOfRange);
        return -1;
    }
    return static_cast<int>(value);
}

bool CVarduneDlg::LoadPalette()
{
    if (m_options.palette.empty()) {
        m_chipMaker.SetPalette(std::nullopt);
        return true;
    }
    PaletteFile file = ReadPaletteFile(m_options.palette);
    if (!file.result.m_bOK) {
        Error(file.result.m_strMsg);
        return false;
    }
    m_chipMaker.SetPalette(PaletteMap(std::move(file.colours)));
    return true;
}

// The fields are read first: a drop may have filled others that the status must not undo.
void CVarduneDlg::UsePalette(const std::string& path)
{
    UpdateData(true);
    m_options.palette = path;
    UpdateData(false);
}

bool CVarduneDlg::LoadInputs(bool& keepPatterns)
{
    try {
        return ReadInputs(keepPatterns);
    } catch (const std::bad_alloc&) {
        OutOfMemory();
        return false;
    }
}

bool CVarduneDlg::ReadInputs(bool& keepPatterns)
{
    keepPatterns = false;
    m_warnings.clear();
    UpdateData(true);
    if (m_fields.m_strSrcBmp.empty()) {
        Error(msg::kNoSourceFile);
        return false;
    }
    if (!m_host.Exists(m_fields.m_strSrcBmp)) {
        Error(CRes::Failure(msg::kSourceOpenFailed, platform::ErrorDetail(m_fields.m_strSrcBmp, ENOENT)).m_strMsg);
        return false;
    }
    if (!LoadPalette()) return false;
    CRes res = LoadSource();
    if (!res.m_bOK && m_chipMaker.SourceNeedsPalette() && m_host.OffersToBuildPalettes()) {
        const Offer offer = OfferPalette();
        if (offer == Offer::Failed) return false;
        if (offer == Offer::Taken) res = LoadSource();
    }
    PassWarnings();
    if (!res.m_bOK) {
        Fail(res); // a colour the palette lacks has its place
        return false;
    }
    if (!m_fields.m_strPresetBmp.empty()) {
        if (!m_host.Exists(m_fields.m_strPresetBmp)) {
            Error(
                CRes::Failure(msg::kPresetOpenFailed, platform::ErrorDetail(m_fields.m_strPresetBmp, ENOENT)).m_strMsg);
            return false;
        }
        res = LoadPreset();
        if (!res.m_bOK) {
            Fail(res);
            return false;
        }
        keepPatterns = true;
    }
    return true;
}

Outcome CVarduneDlg::OnLoad()
{
    try {
        return Load();
    } catch (const std::bad_alloc&) {
        OutOfMemory();
        return Outcome::Failed;
    }
}

Outcome CVarduneDlg::Load()
{
    bool keepPatterns = false;
    if (!ReadInputs(keepPatterns)) {
        ShowState(); // a refused picture is no longer loaded: the status lines say so
        return Outcome::Refused;
    }
    const int startNumber = UpperCaseAndCheckPatternOffset();
    WarnIfPresetReplaced(keepPatterns, startNumber);
    CRes res = RunLong([&] {
        return m_chipMaker.BuildBgMap({.startNumber = startNumber,
                                       .keepPatterns = keepPatterns,
                                       .matchBlock = m_fields.m_bMatchPaletteBlock != 0,
                                       .cellPatterns = m_host.TellsCells()});
    });
    PassWarnings();
    if (res.m_bOK) res = StrictResult();
    if (!res.m_bOK) {
        Fail(res);
        ShowState();
        return Outcome::Failed;
    }
    ShowState();
    return Outcome::Success;
}
