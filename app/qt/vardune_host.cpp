// The window's side of IDialogHost: data exchange, boxes, pickers and the open action.
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include "app/qt/log_viewer.h"
#include "app/qt/picker_memory.h"
#include "app/qt/vardune_window.h"
#include "text/messages.h"

namespace {

// The program's strings are UTF-8 in std::string; Q and S convert at the border to Qt and back.
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// With save the control's text goes into the member, without it the member's text goes into the
// control.
void Exchange(QLineEdit* edit, std::string& member, bool save)
{
    if (save) member = S(edit->text());
    else edit->setText(Q(member));
}

// Status labels travel both ways too, so a save reads back the text on show instead of losing it.
void Exchange(QLabel* label, std::string& member, bool save)
{
    if (save) member = S(label->text());
    else label->setText(Q(member));
}

} // namespace

// Needs every control built, as the pointers are used unchecked. The palette field is not part of
// the exchange; it goes through PaletteText and ShowPalette.
void CVarduneWindow::DoDataExchange(DialogFields& f, bool save)
{
    Exchange(m_editSrcBmp, f.m_strSrcBmp, save);
    Exchange(m_editOutDir, f.m_strOutDir, save);
    Exchange(m_labelSrcStatus, f.m_strSrcStatus, save);
    Exchange(m_editOutName, f.m_strOutName, save);
    Exchange(m_labelConvStatus, f.m_strConvStatus, save);
    Exchange(m_editFootingCsv, f.m_strFootingCsv, save);
    Exchange(m_editPresetBmp, f.m_strPresetBmp, save);
    Exchange(m_editPatternOffset, f.m_strPatternOffset, save);
    // The member is a number: a save writes 1 or 0, and a load takes any value but 0 as ticked.
    // Setting the box from here reports nothing to OnControl, because MakeControl leaves this one
    // check box unconnected.
    if (save) f.m_bMatchPaletteBlock = m_checkMatchPaletteBlock->isChecked() ? 1 : 0;
    else m_checkMatchPaletteBlock->setChecked(f.m_bMatchPaletteBlock != 0);
}

std::string CVarduneWindow::PaletteText() { return S(m_editPalette->text()); }

void CVarduneWindow::ShowPalette(const std::string& path) { m_editPalette->setText(Q(path)); }

void CVarduneWindow::ShowBox(const std::string& text, BoxKind kind)
{
    const std::string caption = CaptionOf(kind);
    if (m_hooks.message) {
        m_hooks.message(text, caption);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, Q(caption), Q(text), QMessageBox::Ok, this);
    // Otherwise Qt guesses the format, and a path or message that looks like markup would be shown
    // as rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool CVarduneWindow::AskYesNo(const std::string& text, const std::string& caption)
{
    if (m_hooks.question) return m_hooks.question(text, caption);
    // Escape or closing the box counts as No, since that is the one button with the No role.
    QMessageBox box(QMessageBox::NoIcon, Q(caption), Q(text), QMessageBox::Yes | QMessageBox::No, this);
    box.setTextFormat(Qt::PlainText);
    // In the catalogue's language, whatever translation Qt has installed.
    box.button(QMessageBox::Yes)->setText(Q(msg::kYes));
    box.button(QMessageBox::No)->setText(Q(msg::kNo));
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

// The field's folder; else where this kind of picker was last; else the home folder.
std::optional<std::string> CVarduneWindow::PickOpenFile(pickers::Kind kind, const std::string& startFolder)
{
    // The hook gets the kind but not the start folder, and the remembered folder is neither read
    // nor changed.
    if (m_hooks.pickOpenFile) return m_hooks.pickOpenFile(kind);
    const QString key = vardune_qt::PickerKey(pickers::KeyOf(kind));
    QFileDialog picker(this);
    picker.setAcceptMode(QFileDialog::AcceptOpen);
    picker.setFileMode(QFileDialog::ExistingFile);
    QStringList filters;
    for (const pickers::Filter& f : pickers::FiltersOf(kind)) filters << QString::fromUtf8(f.name);
    picker.setNameFilters(filters);
    // An empty startFolder makes this fall back to the folder remembered under key, then to the
    // home folder.
    picker.setDirectory(vardune_qt::StartFolder(Q(startFolder), key));
    picker.setDefaultSuffix(QString::fromUtf8(pickers::DefaultSuffixOf(kind)));
    // Cancelling returns before the folder is stored, so browsing around without choosing leaves
    // the memory as it was.
    if (picker.exec() != QDialog::Accepted || picker.selectedFiles().isEmpty()) return std::nullopt;
    vardune_qt::RememberFolder(key, picker.directory().absolutePath());
    return S(QDir::toNativeSeparators(picker.selectedFiles().first()));
}

// All folder picks share one remembered place, whichever field asks, because the key is fixed.
// What is stored is the chosen folder itself, so the next pick with an empty field opens inside
// it.
std::optional<std::string> CVarduneWindow::PickFolder(const std::string& startFolder)
{
    if (m_hooks.pickFolder) return m_hooks.pickFolder(startFolder);
    const QString key = vardune_qt::PickerKey(pickers::kFolderKey);
    const QString dir = QFileDialog::getExistingDirectory(this, QString(),
                                                          vardune_qt::StartFolder(Q(startFolder), key));
    // Qt reports a cancelled folder dialog as an empty string.
    if (dir.isEmpty()) return std::nullopt;
    vardune_qt::RememberFolder(key, dir);
    return S(QDir::toNativeSeparators(dir));
}

bool CVarduneWindow::OpenPath(const std::string& path, ShowMode mode)
{
    if (m_hooks.openPath) return m_hooks.openPath(path, mode);
    // The desktop's opener has no "start minimised"; the mode only matters to the hook.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(Q(path)));
}

// Keeps one viewer and reuses it while the path stays the same. It returns true before the read
// has finished, so a failed read is reported later, from the callback, and not through the result.
bool CVarduneWindow::ShowLog(const std::string& path)
{
    if (!m_logViewer || m_logViewer->Path() != path) {
        // Deleting the old viewer waits for a read still running in it, and that read's callback
        // no longer comes.
        delete m_logViewer;
        m_logViewer = new CLogViewer(
            path,
            [this](const std::string& file) {
                if (!OpenPath(file, ShowMode::Normal)) ShowBox(file + msg::kOpenFailed, BoxKind::Error);
            },
            this);
    }
    // Read off the UI thread; the viewer shows when its text is there.
    m_logViewer->Reload([this](bool read) {
        // A viewer that was never shown stays hidden; one already open keeps its earlier text.
        if (!read) {
            ShowBox(msg::kLogReadFailed, BoxKind::Error);
            return; // said already: no second box
        }
        m_logViewer->show();
        // show() does nothing for a viewer that is already open, so it is also brought to the
        // front and given the focus.
        m_logViewer->raise();
        m_logViewer->activateWindow();
    });
    return true;
}
