/*
 * Builds the main dialog from the shared layout tables and turns Qt's events into calls on the
 * shared dialog logic. Buttons, ticks and zoom choices go to OnControl, dropped files to
 * OpenPaths, and closing or OK to the dialog object. The pointers gathered while the controls are
 * made serve the rest of the class, so building comes first, then placing, then OnInitDialog.
 * While a long step runs, ShowBusy disables the input controls, and checks of Busy() hold off
 * keys, drags and the end of the window.
 */
#include "app/qt/vardune_window.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>

#include "app/qt/about_dlg.h"
#include "app/qt/live_reload.h"
#include "app/qt/resources.h"
#include "app/qt/view_widget.h"
#include "text/messages.h"

using namespace layout;
using namespace vardune_qt;

namespace {

// Keeps the order of the dropped items and skips those that are not local files, so dragging only
// web links gives an empty list. Paths are tidied as well: /tmp/a/../b.bmp becomes /tmp/b.bmp.
std::vector<std::string> LocalPaths(const QMimeData* mime)
{
    std::vector<std::string> paths;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            paths.push_back(QDir::toNativeSeparators(QDir::cleanPath(url.toLocalFile())).toStdString());
    return paths;
}

} // namespace

CVarduneWindow::CVarduneWindow(HostHooks hooks, QWidget* parent) : QDialog(parent), m_hooks(std::move(hooks))
{
    // Title bar with a close button and a sizing border; no minimise or maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Vardune"));
    setWindowIcon(AppIcon());
    setFont(DialogFont());
    setAttribute(Qt::WA_WindowPropagation); // boxes and pickers share the font
    // The smallest size: the template and the band under it; every control keeps its place there.
    setMinimumSize(DuToPxX(kDialogWidthDu), DuToPxY(kWindowHeightDu));
    resize(minimumSize());
    for (const ControlRow& c : kTemplate102) BuildControls(c);
    for (const ControlRow& c : kExtraRows) BuildControls(c);
    for (const ControlRow& c : kInspectorRows) BuildControls(c);

    // Shown in the conversion status's place while a long step runs.
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progress"));
    // An empty range makes Qt show a moving bar without a percentage, as the length of a step is
    // not known.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->hide();
    m_waiting = new QLabel(this);
    m_waiting->setObjectName(QStringLiteral("waiting"));
    m_waiting->hide();
    // Has to wait until both m_progress and m_waiting exist: it checks the first and uses the
    // second unchecked.
    Place();

    setAcceptDrops(true);
    m_liveReload = new CLiveReload([this](bool quiet) { return ReloadFromDisk(quiet); }, [this] { return CanReload(); },
                                   this);
    // Comes last because the dialog works back through this window's functions, which use the
    // controls and m_liveReload without checking them.
    Dialog().OnInitDialog();
}

CVarduneWindow::~CVarduneWindow() = default;

// Keeps the address of the row, not a copy, so the tables must live as long as the window.
void CVarduneWindow::BuildControls(const ControlRow& c)
{
    QWidget* w = MakeControl(c);
    w->setObjectName(QString::fromUtf8(c.name));
    w->setProperty("controlId", c.id);
    if (c.tip != msg::Id::kNone) w->setToolTip(QString::fromUtf8(msg::Text(c.tip)));
    const int width = TemplatePlace(c).Width();
    // Labels and the check box may grow to their text where our font needs more room than
    // the template gives; the free space to their right takes it.
    const bool grows = c.kind == ControlKind::Label || c.kind == ControlKind::Check;
    // A label of template width 60 whose text needs 72 is kept as 72; one that needs 50 stays at
    // 60. Other kinds keep the template's width.
    m_places.push_back({w, &c, grows ? std::max(width, w->sizeHint().width()) : width});
}

// Makes the widget for one row and stores it in the member that its id stands for. A new kind of
// control needs its own case, since BuildControls uses the result unchecked.
QWidget* CVarduneWindow::MakeControl(const ControlRow& c)
{
    const QString caption = QString::fromUtf8(msg::Text(c.caption));
    switch (c.kind) {
    case ControlKind::View: {
        auto* view = new CViewWidget(*this, ViewOf(c.id), this);
        m_views.push_back(view);
        return view;
    }
    case ControlKind::Status:
    case ControlKind::Label: {
        auto* label = new QLabel(caption, this);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        if (c.id == 1010) m_labelSrcStatus = label;
        if (c.id == 1012) m_labelConvStatus = label;
        if (c.id == kBudget) m_labelBudget = label;
        if (c.id == kInspect) m_labelInspect = label;
        if (c.id == kWarnings) {
            m_labelWarnings = label;
            label->setWordWrap(true);
        }
        return label;
    }
    case ControlKind::Edit: {
        auto* edit = new QLineEdit(this);
        edit->setAcceptDrops(false); // a dropped file goes to the window, which routes it
        // The last arm takes every id not named before it, so a new edit row needs an arm of its
        // own; otherwise it would take over m_editPatternOffset.
        QLineEdit** slot = c.id == 1001           ? &m_editSrcBmp
                           : c.id == 1021         ? &m_editPresetBmp
                           : c.id == 1014         ? &m_editFootingCsv
                           : c.id == 1008         ? &m_editOutDir
                           : c.id == 1011         ? &m_editOutName
                           : c.id == kPaletteEdit ? &m_editPalette
                                                  : &m_editPatternOffset;
        *slot = edit;
        return edit;
    }
    case ControlKind::Button: {
        auto* button = new QPushButton(caption, this);
        // No default button, as in the template: Enter goes to keyPressEvent.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, id = c.id] { OnControl(id); });
        return button;
    }
    case ControlKind::Check: {
        auto* check = new QCheckBox(caption, this);
        // This box is only read when the fields are exchanged; any other check box reports each
        // change at once, as 1 or 0.
        if (c.id == 1025) m_checkMatchPaletteBlock = check;
        else connect(check, &QCheckBox::toggled, this, [this, id = c.id](bool on) { OnControl(id, on ? 1 : 0); });
        return check;
    }
    case ControlKind::Combo: {
        auto* zoom = new QComboBox(this);
        // Each entry carries its choice number as data, and that number is what OnControl
        // receives.
        for (int choice = 0; choice < views::kChoiceCount; ++choice)
            zoom->addItem(QString::fromStdString(views::ChoiceText(choice)), choice);
        // Leaves out the wheel, so scrolling over the box does not pull the focus to it.
        zoom->setFocusPolicy(Qt::StrongFocus);
        // Connected after the entries are added: the first one becomes current by itself and would
        // otherwise call OnControl while the window is still being built.
        connect(zoom, &QComboBox::currentIndexChanged, this,
                [this, zoom, id = c.id] { OnControl(id, zoom->currentData().toInt()); });
        m_zooms.push_back(zoom);
        return zoom;
    }
    }
    return nullptr;
}

// Every control at its place for how much larger than its smallest the window is.
void CVarduneWindow::Place()
{
    if (!m_progress) return; // a resize while the controls are being made
    // The growth over the smallest size, never negative: a window 500 wide with a minimum of 400
    // gives dx 100.
    const int dx = std::max(width() - minimumWidth(), 0);
    const int dy = std::max(height() - minimumHeight(), 0);
    for (const ControlPlace& p : m_places) {
        Rect r = Placed(*p.row, dx, dy);
        // Only ever widens. With left 10, right 50 and a kept width of 55 the right edge moves to
        // 65; a control that Placed has already made wider stays so.
        r.right = std::max(r.right, r.left + p.width);
        p.widget->setGeometry(QtRect(r));
    }
    // Both lie over a status label and copy its geometry, so this has to follow the loop that
    // places the labels.
    m_progress->setGeometry(m_labelConvStatus->geometry());
    m_waiting->setGeometry(m_labelSrcStatus->geometry());
}

void CVarduneWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Place();
}

void CVarduneWindow::RedrawViews()
{
    for (CViewWidget* view : m_views) view->Refresh();
}

void CVarduneWindow::RepaintViews()
{
    // The picture is drawn on the scroll area's viewport, so that is what must be updated. The
    // paint is queued, and several calls in a row end in one.
    for (CViewWidget* view : m_views) view->viewport()->update();
}

void CVarduneWindow::ShowInspector(const std::string& readout, const std::string& budget)
{
    m_labelInspect->setText(QString::fromStdString(readout));
    m_labelBudget->setText(QString::fromStdString(budget));
}

void CVarduneWindow::ShowWarnings(const std::string& text)
{
    m_labelWarnings->setText(QString::fromStdString(text));
    // The tooltip repeats the whole text, so warnings that do not fit the label can still be read;
    // without warnings it goes back to the general tip.
    m_labelWarnings->setToolTip(text.empty() ? QString::fromUtf8(msg::kTipWarnings) : QString::fromStdString(text));
}

// Takes the place of the source status until ShowBusy(false) swaps the two back.
void CVarduneWindow::ShowWaiting(const std::string& text)
{
    m_waiting->setText(QString::fromStdString(text));
    m_waiting->show();
    m_labelSrcStatus->hide();
}

// Queued, so quit runs on the loop's own thread whichever thread calls. A direct quit before the
// loop has started would have no effect, while a queued one is still waiting when it starts.
void CVarduneWindow::Wake() { QMetaObject::invokeMethod(&m_stepLoop, &QEventLoop::quit, Qt::QueuedConnection); }

void CVarduneWindow::LongStepStarted()
{
    // Runs on the worker thread, so nothing here may touch a widget.
    if (m_hooks.longStepStarted) m_hooks.longStepStarted();
}

// Calls must come in pairs: Qt stacks override cursors, and each true pushes one that the matching
// false takes off.
void CVarduneWindow::ShowBusy(bool busy)
{
    // Disabling the focused control would move the focus away for good.
    if (busy) m_focusBeforeBusy = focusWidget();
    // Direct children only: the buttons inside the log viewer, which is a child window, stay
    // usable during a step.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (qobject_cast<QPushButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QCheckBox*>(w)
            || qobject_cast<QComboBox*>(w))
            w->setEnabled(!busy);
    m_progress->setVisible(busy);
    m_labelConvStatus->setVisible(!busy);
    if (!busy) {
        m_waiting->hide();
        m_labelSrcStatus->show();
    }
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    QApplication::restoreOverrideCursor();
    // Has to come after the controls are enabled again, as a disabled one cannot take the focus.
    if (m_focusBeforeBusy) m_focusBeforeBusy->setFocus();
}

bool CVarduneWindow::BoxOpen() const
{
    const QWidget* modal = QApplication::activeModalWidget();
    // The window itself runs modally through exec, so it does not count as a box.
    return modal != nullptr && modal != this;
}

void CVarduneWindow::WatchFiles(const std::vector<std::string>& paths)
{
    QStringList watched;
    for (const std::string& path : paths) watched << QString::fromStdString(path);
    m_liveReload->Watch(watched);
}

// Compares with the widget right under the pointer. Anything else, the bare window included,
// counts as Window.
drop::Target CVarduneWindow::DropTargetAt(QPoint at) const
{
    const QWidget* under = childAt(at);
    return under == m_editPresetBmp ? drop::Target::PresetField
           : under == m_editSrcBmp  ? drop::Target::SourceField
           : under == m_editPalette ? drop::Target::PaletteField
                                    : drop::Target::Window;
}

// Enter and move follow one rule; the enter event is a kind of move event in Qt.
void CVarduneWindow::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void CVarduneWindow::dragMoveEvent(QDragMoveEvent* event)
{
    // Worked out anew on each move, because the same files may suit one field and not the next.
    const drop::Target target = DropTargetAt(event->position().toPoint());
    if (!Busy() && !drop::RouteDroppedPaths(LocalPaths(event->mimeData()), target).empty())
        event->acceptProposedAction();
}

void CVarduneWindow::dropEvent(QDropEvent* event)
{
    if (OpenPaths(LocalPaths(event->mimeData()), DropTargetAt(event->position().toPoint())))
        event->acceptProposedAction();
}

// The caller owns the menu although the window is also its parent, so it must be released before
// the window is destroyed.
std::unique_ptr<QMenu> CVarduneWindow::CreateSystemMenu()
{
    auto menu = std::make_unique<QMenu>(this);
    menu->setSeparatorsCollapsible(false);
    menu->addAction(QString::fromUtf8(msg::kMenuClose), this, [this] { close(); });
    menu->addSeparator();
    menu->addAction(QString::fromUtf8(msg::Text(kAboutEntry)), this, [this] { ShowAbout(); });
    return menu;
}

void CVarduneWindow::ShowAbout()
{
    CAboutDlg about(this);
    about.exec();
}

void CVarduneWindow::contextMenuEvent(QContextMenuEvent* event)
{
    const std::unique_ptr<QMenu> menu = CreateSystemMenu();
    menu->exec(event->globalPos());
}

// A refused close changes nothing: the question comes before the watching is stopped and before
// OnClose.
void CVarduneWindow::closeEvent(QCloseEvent* event)
{
    if (!AskClose()) {
        event->ignore();
        return;
    }
    m_liveReload->Watch({});
    // Newer Qt closes the window from done() too; only the close button and Alt+F4 run OnClose.
    if (!Ended()) Dialog().OnClose();
    QDialog::closeEvent(event);
}

// Both accept and reject end here, so this one check keeps the window open during a step.
void CVarduneWindow::done(int result)
{
    if (Busy()) return; // the step's engine must outlive it
    // Must come before QDialog::done, which can lead back into closeEvent, where Ended() decides
    // whether OnClose runs.
    Ending();
    QDialog::done(result);
}

void CVarduneWindow::accept()
{
    // Brings the controls' contents into the fields before the window ends.
    Dialog().UpdateData(true);
    QDialog::accept();
}

void CVarduneWindow::keyPressEvent(QKeyEvent* event)
{
    // Drops every key that reaches the window during a step, Escape included.
    if (Busy()) return;
    // Enter presses a focused push button; in a text field or on the check box it is OK.
    const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
                       && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // Enter on the number pad carries the keypad modifier, which is masked out above, so it counts
    // as well. Ctrl+Enter keeps its modifier and goes on to QDialog.
    if (enter) {
        auto* zoom = qobject_cast<QComboBox*>(focusWidget());
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) button->click();
        else if (zoom) zoom->showPopup(); // a zoom choice never ends the window
        else accept();
        return;
    }
    QDialog::keyPressEvent(event); // Escape: reject
}
