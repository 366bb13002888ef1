#pragma once
#include <functional>
#include <optional>
#include <string>

#include "app/picker_start.h"
#include "core/CRes.h"
#include "platform/fs.h"
#include "text/messages.h"

// The dialog's fields, named as its members; the host copies them to and from its controls.
struct DialogFields {
    std::string m_strSrcBmp;
    std::string m_strOutDir;
    std::string m_strOutName;
    std::string m_strSrcStatus;
    std::string m_strConvStatus;
    std::string m_strFootingCsv;
    std::string m_strPresetBmp;
    std::string m_strPatternOffset;
    int m_bMatchPaletteBlock = 0;
};

enum class ShowMode { Normal, Minimized };

// What a box tells: a failure, captioned "Error", or information, captioned with the
// application name. A host may route on it; the caption is for the eye.
enum class BoxKind { Error, Info };
inline const char* CaptionOf(BoxKind kind) { return kind == BoxKind::Error ? msg::kErrorCaption : msg::kAppName; }

// What the dialog logic needs from a window (or a command line): the only way out of it.
class IDialogHost {
public:
    virtual ~IDialogHost() = default;

    // saveAndValidate true: controls -> members ("read the fields"); false: members -> controls.
    virtual void DoDataExchange(DialogFields& fields, bool saveAndValidate) = 0;
    // A box with one OK button, captioned as its kind says.
    virtual void ShowMessage(const std::string& text, BoxKind kind) = 0;
    // The box that ends a successful convert run; a host may show it apart from the others.
    virtual void ShowSuccess(const std::string& text) { ShowMessage(text, BoxKind::Info); }
    // A failed step's box. The window shows its text alone; a host that can say more may
    // add the place in the picture the failure carries.
    virtual void ShowFailure(const CRes& res) { ShowMessage(res.m_strMsg, BoxKind::Error); }
    // The only Yes/No box: true for Yes.
    virtual bool AskYesNo(const std::string& text, const std::string& caption) = 0;
    // Open-file picker of a kind (its files first, then all files); nullopt when cancelled.
    // The pickers start in startFolder (the folder of their field's path); an empty one
    // leaves it to the host.
    virtual std::optional<std::string> PickOpenFile(pickers::Kind kind, const std::string& startFolder) = 0;
    virtual std::optional<std::string> PickFolder(const std::string& startFolder) = 0;
    // The desktop's open action; false when no program took the path.
    virtual bool OpenPath(const std::string& path, ShowMode mode) = 0;
    // The conversion log, CP932: a window shows it decoded; false when it could not.
    virtual bool ShowLog(const std::string& path) { return OpenPath(path, ShowMode::Normal); }
    virtual bool Exists(const std::string& path) { return platform::Exists(path); }
    // Runs an engine step that may take long and returns when it is done. A window may run
    // it off its UI thread to keep repainting; the step touches no control and shows no box.
    virtual void RunLongStep(const std::function<void()>& step) { step(); }
    // A run must wait for another run into its folder: said at once, before the wait.
    virtual void ShowWaiting(const std::string& text) { (void)text; }
    // Asked from the worker during a wait: true when the user gave the run up (closed the window).
    virtual bool CancelRequested() { return false; }
    // A window offers to build a palette for a truecolour source that has none; a command
    // line, which has `vardune-cli palette`, does not.
    virtual bool OffersToBuildPalettes() const { return false; }
    // A window's inspector tells each cell's whole pattern number; a host that tells no
    // cells spares the build keeping them.
    virtual bool TellsCells() const { return true; }
    // An input was read as it stands but maybe not as meant; the log says so too. Every
    // host says it somewhere (a window's warnings area, the command line's stderr).
    virtual void Warn(const std::string& text) = 0;
};
