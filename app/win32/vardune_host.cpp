// The window's side of IDialogHost: data exchange, boxes, pickers and the open action.
#include <windows.h>

#include <shobjidl.h>
#include <shellapi.h>

#include <vector>

#include "app/win32/log_viewer.h"
#include "app/win32/vardune_window.h"
#include "platform/wide_win32.h"
#include "text/messages.h"

namespace {

using platform::Narrow;
using platform::Widen;

// Each picker kind remembers its own last folder, as the common item dialog keeps it per GUID.
constexpr GUID kPicturesPicker = {0x6f1c2a10, 0x5b3e, 0x4d7a, {0x9a, 0x41, 0x2c, 0x7e, 0x10, 0x8b, 0x33, 0x01}};
// The shell files what it remembers under the GUID's value, so changing one loses the folder users
// had there, and sharing one would mix two pickers.
constexpr GUID kCsvPicker = {0x6f1c2a10, 0x5b3e, 0x4d7a, {0x9a, 0x41, 0x2c, 0x7e, 0x10, 0x8b, 0x33, 0x02}};
constexpr GUID kPalettePicker = {0x6f1c2a10, 0x5b3e, 0x4d7a, {0x9a, 0x41, 0x2c, 0x7e, 0x10, 0x8b, 0x33, 0x03}};
constexpr GUID kFolderPicker = {0x6f1c2a10, 0x5b3e, 0x4d7a, {0x9a, 0x41, 0x2c, 0x7e, 0x10, 0x8b, 0x33, 0x04}};

// Holds one reference and releases it at the end of the scope, so each early return in RunPicker
// drops what it got. It must not be copied: both copies would release the same reference.
template <class T>
struct ComPtr {
    T* p = nullptr;
    ~ComPtr()
    {
        if (p) p->Release();
    }
    T* operator->() const { return p; }
};

// The common item dialog; a folder picker when `folder`. nullopt when cancelled or when
// the picker could not be shown.
std::optional<std::string> RunPicker(HWND owner, const pickers::Kind* kind, const std::string& initialDir)
{
    // Needs COM initialized on this thread, which wWinMain does before it makes the window.
    ComPtr<IFileOpenDialog> dlg;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                                reinterpret_cast<void**>(&dlg.p))))
        return std::nullopt;
    // The dialog's default options are read first and added to, since SetOptions replaces the
    // whole set. FOS_FORCEFILESYSTEM limits the choice to items with a file system path, which
    // GetDisplayName asks for below.
    FILEOPENDIALOGOPTIONS options = 0;
    dlg->GetOptions(&options);
    options |= FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | (kind ? FOS_FILEMUSTEXIST : FOS_PICKFOLDERS);
    dlg->SetOptions(options);
    if (!kind) {
        dlg->SetClientGuid(kFolderPicker);
    } else {
        dlg->SetClientGuid(*kind == pickers::Kind::Picture ? kPicturesPicker
                           : *kind == pickers::Kind::Csv   ? kCsvPicker
                                                           : kPalettePicker);
        // The catalogue's names in the user's language; the specs live as long as the picker.
        std::vector<std::wstring> texts;
        for (const pickers::Filter& f : pickers::FiltersOf(*kind)) {
            texts.push_back(Widen(f.name));
            texts.push_back(Widen(f.patterns));
        }
        // The specs hold bare pointers into the strings, so they are built only once `texts` has
        // stopped growing; a reallocation would move the strings. Two filters give four texts,
        // paired from i = 0 and i = 2.
        std::vector<COMDLG_FILTERSPEC> specs;
        for (std::size_t i = 0; i + 1 < texts.size(); i += 2) specs.push_back({texts[i].c_str(), texts[i + 1].c_str()});
        dlg->SetFileTypes(static_cast<UINT>(specs.size()), specs.data());
        dlg->SetDefaultExtension(Widen(pickers::DefaultSuffixOf(*kind)).c_str());
    }
    // Each picker starts in its field's folder; none, where it last was (the shell remembers per GUID).
    if (!initialDir.empty()) {
        // A folder that cannot be resolved is no error: the picker then opens where it would have
        // without one.
        ComPtr<IShellItem> start;
        if (SUCCEEDED(SHCreateItemFromParsingName(Widen(initialDir).c_str(), nullptr, IID_IShellItem,
                                                  reinterpret_cast<void**>(&start.p))))
            dlg->SetFolder(start.p);
    }
    // Cancel comes back as a failure code too, so it ends here like an error.
    if (FAILED(dlg->Show(owner))) return std::nullopt;
    ComPtr<IShellItem> result;
    if (FAILED(dlg->GetResult(&result.p))) return std::nullopt;
    wchar_t* path = nullptr;
    if (FAILED(result->GetDisplayName(SIGDN_FILESYSPATH, &path))) return std::nullopt;
    // The shell allocated the path as task memory; it is converted first and then freed here.
    std::string chosen = Narrow(path);
    CoTaskMemFree(path);
    return chosen;
}

std::string WindowText(HWND control)
{
    // One more than the length because GetWindowTextW counts the terminator in the buffer size;
    // the resize then cuts it off. For "abc" the buffer is 4 and the call returns 3. An empty text
    // or a failure returns 0 and gives an empty string.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return Narrow(text);
}

} // namespace

std::string CVarduneWindow::Text(int id) const { return WindowText(Item(id)); }

// An edit control answers a new text with EN_CHANGE, which OnCommand drops because it is not
// BN_CLICKED.
void CVarduneWindow::SetText(int id, const std::string& text) { SetWindowTextW(Item(id), Widen(text).c_str()); }

// `save` gives the direction: true reads the controls into the fields, false writes the fields to
// the controls. One list of ids serves both ways, so a new text field needs a single line here.
void CVarduneWindow::DoDataExchange(DialogFields& f, bool save)
{
    const auto exchange = [this, save](int id, std::string& member) {
        if (save) member = Text(id);
        else SetText(id, member);
    };
    exchange(1001, f.m_strSrcBmp);
    exchange(1008, f.m_strOutDir);
    exchange(1010, f.m_strSrcStatus);
    exchange(1011, f.m_strOutName);
    exchange(1012, f.m_strConvStatus);
    exchange(1014, f.m_strFootingCsv);
    exchange(1021, f.m_strPresetBmp);
    exchange(1024, f.m_strPatternOffset);
    // Reading gives exactly 1 or 0; when writing, any value but 0 shows as checked.
    if (save) f.m_bMatchPaletteBlock = IsDlgButtonChecked(m_hwnd, 1025) == BST_CHECKED ? 1 : 0;
    else CheckDlgButton(m_hwnd, 1025, f.m_bMatchPaletteBlock != 0 ? BST_CHECKED : BST_UNCHECKED);
}

void CVarduneWindow::ShowBox(const std::string& text, BoxKind kind)
{
    // MessageBoxW runs a message loop of its own, so timers and posted messages still reach this
    // window meanwhile. A count, not a flag, so that one box ending does not hide another still
    // open.
    ++m_openBoxes;
    MessageBoxW(m_hwnd, Widen(text).c_str(), Widen(CaptionOf(kind)).c_str(), MB_OK);
    --m_openBoxes;
}

bool CVarduneWindow::AskYesNo(const std::string& text, const std::string& caption)
{
    ++m_openBoxes;
    const int answer = MessageBoxW(m_hwnd, Widen(text).c_str(), Widen(caption).c_str(), MB_YESNO | MB_DEFBUTTON1);
    --m_openBoxes;
    // A box that could not be shown returns 0 and so counts as No.
    return answer == IDYES;
}

std::optional<std::string> CVarduneWindow::PickOpenFile(pickers::Kind kind, const std::string& startFolder)
{
    ++m_openBoxes;
    std::optional<std::string> chosen = RunPicker(m_hwnd, &kind, startFolder);
    --m_openBoxes;
    return chosen;
}

std::optional<std::string> CVarduneWindow::PickFolder(const std::string& startFolder)
{
    ++m_openBoxes;
    // The null kind is what makes RunPicker choose folders.
    std::optional<std::string> chosen = RunPicker(m_hwnd, nullptr, startFolder);
    --m_openBoxes;
    return chosen;
}

// Explorer for a folder, the associated program for a file; the dialog says when it failed.
bool CVarduneWindow::OpenPath(const std::string& path, ShowMode mode)
{
    const int show = mode == ShowMode::Minimized ? SW_SHOWMINNOACTIVE : SW_SHOWNORMAL;
    const auto status = reinterpret_cast<INT_PTR>(
        ShellExecuteW(m_hwnd, nullptr, Widen(path).c_str(), nullptr, nullptr, show));
    // ShellExecuteW returns a number dressed as a handle: above 32 is success, while 2, for
    // example, means the file was not found.
    return status > 32;
}

bool CVarduneWindow::ShowLog(const std::string& path)
{
    // The viewer keeps a copy of this callback after ShowLog returns. Its `this` stays valid
    // because End destroys the viewer before the dialog goes.
    const auto open = [this](const std::string& file) {
        if (!OpenPath(file, ShowMode::Normal)) ShowBox(file + msg::kOpenFailed, BoxKind::Error);
    };
    // Read off the UI thread, as a long step.
    std::optional<LogView> view;
    // The lambda writes to the local `view` by reference, so this relies on RunLongStep returning
    // only when the step is over.
    RunLongStep([&] { view = ReadLogView(path); });
    if (!view) {
        ShowBox(msg::kLogReadFailed, BoxKind::Error);
        return true; // said already: no second box
    }
    m_logViewer = win32ui::ShowLogViewer(m_hwnd, m_logViewer, path, *view, m_font, open);
    return true;
}
