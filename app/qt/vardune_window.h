#pragma once
#include <memory>
#include <vector>

#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <QRect>
#include <QStringList>

#include "app/dialog_layout.h"
#include "app/qt/host_hooks.h"
#include "app/window_rules.h"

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
// nothing itself: its controls go to the window rules, which run the dialog's handlers.
class CVarduneWindow : public QDialog, public CWindowRules {
    Q_OBJECT
public:
    explicit CVarduneWindow(HostHooks hooks = {}, QWidget* parent = nullptr);
    ~CVarduneWindow() override;

    HostHooks& Hooks() { return m_hooks; }

    // The stand-in for the system menu: its last entries are a separator and the About entry.
    std::unique_ptr<QMenu> CreateSystemMenu();
    void ShowAbout();

    // Follows the files of the last successful load.
    CLiveReload& LiveReload() { return *m_liveReload; }

    // IDialogHost
    void DoDataExchange(DialogFields& fields, bool saveAndValidate) override;
    bool AskYesNo(const std::string& text, const std::string& caption) override;
    std::optional<std::string> PickOpenFile(pickers::Kind kind, const std::string& startFolder) override;
    std::optional<std::string> PickFolder(const std::string& startFolder) override;
    bool OpenPath(const std::string& path, ShowMode mode) override;
    // In a window of its own, decoded; its button opens the file with the desktop's program.
    bool ShowLog(const std::string& path) override;
    // In the source status's place until the wait is over.
    void ShowWaiting(const std::string& text) override;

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

    // CWindowRules
    void ShowBox(const std::string& text, BoxKind kind) override;
    bool BoxOpen() const override;
    void WatchFiles(const std::vector<std::string>& paths) override;
    void ShowBusy(bool busy) override;
    void PumpUntilWoken() override { m_stepLoop.exec(); }
    void Wake() override;
    void LongStepStarted() override;
    std::string PaletteText() override;
    void ShowPalette(const std::string& path) override;
    void ShowWarnings(const std::string& text) override;
    void RedrawViews() override;
    void RepaintViews() override;
    void ShowInspector(const std::string& readout, const std::string& budget) override;
    void CloseWindow() override { close(); }

private:
    void BuildControls(const layout::ControlRow& c);
    QWidget* MakeControl(const layout::ControlRow& c);
    void Place();
    drop::Target DropTargetAt(QPoint at) const;

    HostHooks m_hooks;
    QEventLoop m_stepLoop;
    CLiveReload* m_liveReload = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_waiting = nullptr;
    QPointer<QWidget> m_focusBeforeBusy;
    QPointer<CLogViewer> m_logViewer;

    struct ControlPlace {
        QWidget* widget;
        const layout::ControlRow* row;
        int width; // at the window's smallest: a label's may grow to its text
    };
    std::vector<ControlPlace> m_places;
    std::vector<CViewWidget*> m_views;
    std::vector<QComboBox*> m_zooms;

    QLineEdit* m_editSrcBmp = nullptr;
    QLineEdit* m_editPresetBmp = nullptr;
    QLineEdit* m_editFootingCsv = nullptr;
    QLineEdit* m_editOutDir = nullptr;
    QLineEdit* m_editOutName = nullptr;
    QLineEdit* m_editPatternOffset = nullptr;
    QLineEdit* m_editPalette = nullptr;
    QLabel* m_labelSrcStatus = nullptr;
    QLabel* m_labelConvStatus = nullptr;
    QLabel* m_labelWarnings = nullptr;
    QLabel* m_labelBudget = nullptr;
    QLabel* m_labelInspect = nullptr;
    QCheckBox* m_checkMatchPaletteBlock = nullptr;
};
