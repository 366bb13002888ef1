#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QDialog>
#include <QPointer>
#include <QRect>
#include <QStringList>

#include "app/DialogHost.h"
#include "app/VarduneDlg.h"
#include "app/dialog_layout.h"
#include "app/qt/host_hooks.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class CLiveReload;
class CLogViewer;
class CViewWidget;

// The main window: dialog 102 on screen, and the host of the dialog logic. It decides
// nothing itself; every button runs the matching handler of `CVarduneDlg`.
class CVarduneWindow : public QDialog, public IDialogHost {
    Q_OBJECT
public:
    explicit CVarduneWindow(HostHooks hooks = {}, QWidget* parent = nullptr);
    ~CVarduneWindow() override;

    CVarduneDlg& Dialog() { return m_dlg; }
    HostHooks& Hooks() { return m_hooks; }

    // The stand-in for the system menu: its last entries are a separator and the About entry.
    std::unique_ptr<QMenu> CreateSystemMenu();
    void ShowAbout();

    // Fills the fields that dropped or given paths fit; false when none fits.
    bool FillFromPaths(const QStringList& paths, bool onPresetField);
    // Follows the files of the last successful load.
    CLiveReload& LiveReload() { return *m_liveReload; }
    bool Busy() const { return m_busy; }

    // IDialogHost
    void DoDataExchange(DialogFields& fields, bool saveAndValidate) override;
    void ShowMessage(const std::string& text, BoxKind kind) override;
    bool AskYesNo(const std::string& text, const std::string& caption) override;
    bool OffersToBuildPalettes() const override { return true; }
    std::optional<std::string> PickOpenFile(const std::string& defaultExt, const std::string& startFolder) override;
    std::optional<std::string> PickFolder(const std::string& startFolder) override;
    bool OpenPath(const std::string& path, ShowMode mode) override;
    // In a window of its own, decoded; its button opens the file with the desktop's program.
    bool ShowLog(const std::string& path) override;
    // Off the UI thread, with the window repainting and its controls disabled meanwhile.
    void RunLongStep(const std::function<void()>& step) override;
    // In the status lines' place until the wait is over.
    void ShowWaiting(const std::string& text) override;
    // The window's close during a wait gives the run up; the window then closes.
    bool CancelRequested() override { return m_closeRequested.load(); }

public slots:
    void accept() override;
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildControls();
    void Place();
    void RefreshViews();
    void RunHandler(void (*handler)(CVarduneDlg&));
    void RunLoad();
    void SetBusy(bool busy);
    void CloseIfAsked();
    bool CanReload() const;
    bool ReloadFromDisk(bool quiet);
    void WatchLoadedFiles();
    void ShowWarnings();

    HostHooks m_hooks;
    CVarduneDlg m_dlg;
    bool m_ending = false;
    bool m_busy = false;
    // Set by a close while a step runs: asked from the worker, acted on when it is over.
    std::atomic<bool> m_closeRequested{false};
    // A quiet reload holds its boxes back: they are shown only if the load read.
    bool m_quiet = false;
    std::vector<std::pair<std::string, BoxKind>> m_heldMessages;
    CLiveReload* m_liveReload = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_labelWarnings = nullptr;
    QLabel* m_waiting = nullptr;
    QPointer<QWidget> m_focusBeforeBusy;

    struct ControlPlace {
        QWidget* widget;
        const layout::ControlRow* row;
        QRect rect; // at the template's size
    };
    std::vector<ControlPlace> m_places;
    QComboBox* m_zoom = nullptr;
    QPointer<CLogViewer> m_logViewer;

    CViewWidget* m_stSrcView = nullptr;
    CViewWidget* m_stConvView = nullptr;
    CViewWidget* m_stPalView = nullptr;
    QLineEdit* m_editSrcBmp = nullptr;
    QLineEdit* m_editPresetBmp = nullptr;
    QLineEdit* m_editFootingCsv = nullptr;
    QLineEdit* m_editOutDir = nullptr;
    QLineEdit* m_editOutName = nullptr;
    QLineEdit* m_editPatternOffset = nullptr;
    QLabel* m_labelSrcStatus = nullptr;
    QLabel* m_labelConvStatus = nullptr;
    QCheckBox* m_checkMatchPaletteBlock = nullptr;
};
