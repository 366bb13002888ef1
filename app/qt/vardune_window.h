#pragma once
#include <memory>

#include <QDialog>

#include "app/DialogHost.h"
#include "app/VarduneDlg.h"
#include "app/qt/host_hooks.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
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

    // IDialogHost
    void DoDataExchange(DialogFields& fields, bool saveAndValidate) override;
    void ShowMessage(const std::string& text, const std::string& caption) override;
    bool AskYesNo(const std::string& text, const std::string& caption) override;
    std::optional<std::string> PickOpenFile(const std::string& defaultExt) override;
    std::optional<std::string> PickFolder(const std::string& initialDir) override;
    void OpenPath(const std::string& path, ShowMode mode) override;

public slots:
    void accept() override;
    void done(int result) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void BuildControls();
    void RunHandler(void (CVarduneDlg::*handler)());

    HostHooks m_hooks;
    CVarduneDlg m_dlg;
    bool m_ending = false;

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
