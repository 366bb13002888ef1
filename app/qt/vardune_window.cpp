#include "app/qt/vardune_window.h"

#include <algorithm>
#include <exception>
#include <thread>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>

#include "app/dialog_layout.h"
#include "app/drop_routing.h"
#include "app/qt/about_dlg.h"
#include "app/qt/live_reload.h"
#include "app/qt/resources.h"
#include "app/qt/view_widget.h"
#include "app/views.h"
#include "text/messages.h"

using namespace layout;
using namespace drop;
using namespace vardune_qt;

namespace {

using Handler = void (*)(CVarduneDlg&);

struct ButtonHandler {
    int id;
    Handler handler;
};

// The window shows the boxes of a road; how it ended matters only to the command line.
constexpr ButtonHandler kButtonHandlers[] = {
    {1002, [](CVarduneDlg& d) { d.OnBrowseSrcBmp(); }},    {1005, [](CVarduneDlg& d) { d.OnConvertAndSave(); }},
    {1009, [](CVarduneDlg& d) { d.OnBrowseOutDir(); }},    {1015, [](CVarduneDlg& d) { d.OnBrowseFootingCsv(); }},
    {1016, [](CVarduneDlg& d) { d.OnViewCodeImage(); }},   {1019, [](CVarduneDlg& d) { d.OnAutoSet(); }},
    {1018, [](CVarduneDlg& d) { d.OnOpenOutDir(); }},      {1020, [](CVarduneDlg& d) { d.OnViewLog(); }},
    {1022, [](CVarduneDlg& d) { d.OnBrowsePresetBmp(); }},
};

Handler HandlerOf(int id)
{
    for (const auto& b : kButtonHandlers)
        if (b.id == id) return b.handler;
    return nullptr;
}

// The template's rectangle, or for a view its fixed pixel one.
Rect TemplatePlace(const ControlRow& c)
{
    if (c.id == 1000) return CVarduneDlg::kSrcViewRect;
    if (c.id == 1004) return CVarduneDlg::kConvViewRect;
    if (c.id == 1007) return CVarduneDlg::kPalViewRect;
    return DuRect(c);
}

// Labels and the check box may grow to their text where our font needs more room than
// the template gives; the free space to their right takes it.
QRect GrowToText(const QRect& r, const QWidget* w)
{
    return {r.x(), r.y(), std::max(r.width(), w->sizeHint().width()), r.height()};
}

std::vector<std::string> Utf8(const QStringList& paths)
{
    std::vector<std::string> out;
    for (const QString& path : paths) out.push_back(path.toStdString());
    return out;
}

QStringList LocalPaths(const QMimeData* mime)
{
    QStringList paths;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile()) paths << QDir::toNativeSeparators(QDir::cleanPath(url.toLocalFile()));
    return paths;
}

} // namespace

CVarduneWindow::CVarduneWindow(HostHooks hooks, QWidget* parent)
    : QDialog(parent), m_hooks(std::move(hooks)), m_dlg(*this)
{
    // Title bar with a close button and a sizing border; no minimise or maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Vardune"));
    setWindowIcon(AppIcon());
    setFont(DialogFont());
    setAttribute(Qt::WA_WindowPropagation); // boxes and pickers share the font
    // The template's size is the smallest: every control keeps its place there.
    setMinimumSize(DuToPxX(kDialogWidthDu), DuToPxY(kDialogHeightDu));
    resize(minimumSize());
    BuildControls();

    // Shown in the conversion status's place while a long step runs.
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->hide();
    m_waiting = new QLabel(this);
    m_waiting->setObjectName(QStringLiteral("waiting"));
    m_waiting->hide();

    // The last road's warnings, beside the palette view where the template leaves room.
    m_labelWarnings = new QLabel(this);
    m_labelWarnings->setObjectName(QStringLiteral("warnings"));
    m_labelWarnings->setTextFormat(Qt::PlainText);
    m_labelWarnings->setWordWrap(true);
    m_labelWarnings->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // One zoom for the three views; "fit" gives each the largest whole number it can show.
    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("zoom"));
    m_zoom->addItem(QString::fromUtf8(msg::kZoomFit), 0);
    for (int z = 1; z <= views::kMaxZoom; ++z)
        m_zoom->addItem(QString::fromStdString(msg::Format(msg::kZoomFactor, z)), z);
    m_zoom->setToolTip(QString::fromUtf8(msg::kTipZoom));
    m_zoom->setFocusPolicy(Qt::StrongFocus);
    connect(m_zoom, &QComboBox::currentIndexChanged, this, [this] {
        for (CViewWidget* view : {m_stSrcView, m_stConvView, m_stPalView})
            view->SetZoomChoice(m_zoom->currentData().toInt());
    });
    Place();

    setAcceptDrops(true);
    m_liveReload = new CLiveReload([this](bool quiet) { return ReloadFromDisk(quiet); }, [this] { return CanReload(); },
                                   this);

    m_dlg.OnInitDialog();
}

CVarduneWindow::~CVarduneWindow() = default;

void CVarduneWindow::BuildControls()
{
    for (const ControlRow& c : kTemplate102) {
        const QString caption = QString::fromUtf8(msg::Text(c.caption));
        QWidget* w = nullptr;
        switch (c.kind) {
        case ControlKind::View: {
            const platform::Surface& surface = c.id == 1000   ? m_dlg.SrcView()
                                               : c.id == 1004 ? m_dlg.ConvView()
                                                              : m_dlg.PalView();
            auto* view = new CViewWidget(surface, this);
            (c.id == 1000 ? m_stSrcView : c.id == 1004 ? m_stConvView : m_stPalView) = view;
            w = view;
            break;
        }
        case ControlKind::Status:
        case ControlKind::Label: {
            auto* label = new QLabel(caption, this);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            if (c.id == 1010) m_labelSrcStatus = label;
            if (c.id == 1012) m_labelConvStatus = label;
            w = label;
            break;
        }
        case ControlKind::Edit: {
            auto* edit = new QLineEdit(this);
            edit->setAcceptDrops(false); // a dropped file goes to the window, which routes it
            QLineEdit** slot = c.id == 1001   ? &m_editSrcBmp
                               : c.id == 1021 ? &m_editPresetBmp
                               : c.id == 1014 ? &m_editFootingCsv
                               : c.id == 1008 ? &m_editOutDir
                               : c.id == 1011 ? &m_editOutName
                                              : &m_editPatternOffset;
            *slot = edit;
            w = edit;
            break;
        }
        case ControlKind::Button: {
            auto* button = new QPushButton(caption, this);
            // No default button, as in the template: Enter goes to keyPressEvent.
            button->setAutoDefault(false);
            const Handler handler = HandlerOf(c.id);
            if (c.id == 1003) connect(button, &QPushButton::clicked, this, [this] { RunLoad(); });
            else connect(button, &QPushButton::clicked, this, [this, handler] { RunHandler(handler); });
            w = button;
            break;
        }
        case ControlKind::Check:
            m_checkMatchPaletteBlock = new QCheckBox(caption, this);
            w = m_checkMatchPaletteBlock;
            break;
        }
        w->setObjectName(QString::fromUtf8(c.name));
        w->setProperty("controlId", c.id);
        if (c.tip != msg::Id::kNone) w->setToolTip(QString::fromUtf8(msg::Text(c.tip)));
        const QRect r = QtRect(TemplatePlace(c));
        const bool grows = c.kind == ControlKind::Label || c.kind == ControlKind::Check;
        m_places.push_back({w, &c, grows ? GrowToText(r, w) : r});
    }
}

// Every control at its template place moved by how much larger than the template the window is.
void CVarduneWindow::Place()
{
    if (!m_zoom) return; // a resize while the controls are being made
    const int dx = std::max(width() - minimumWidth(), 0);
    const int dy = std::max(height() - minimumHeight(), 0);
    for (const ControlPlace& p : m_places) {
        const Rect r{p.rect.x(), p.rect.y(), p.rect.x() + p.rect.width(), p.rect.y() + p.rect.height()};
        p.widget->setGeometry(QtRect(Grown(*p.row, r, dx, dy)));
    }
    m_progress->setGeometry(m_labelConvStatus->geometry());
    m_waiting->setGeometry(m_labelSrcStatus->geometry());
    const QRect pal = m_stPalView->geometry();
    m_labelWarnings->setGeometry(pal.right() + 1 + 8, pal.top(), width() - pal.right() - 1 - 16, pal.height());
    const Rect zoom = Shifted(kZoomRect, dx, dy, 0, 0);
    m_zoom->setGeometry(QtRect(zoom));
}

void CVarduneWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Place();
}

void CVarduneWindow::RefreshViews()
{
    for (CViewWidget* view : {m_stSrcView, m_stConvView, m_stPalView}) view->Refresh();
    update();
}

void CVarduneWindow::RunHandler(Handler handler)
{
    if (m_busy) return;
    if (handler) handler(m_dlg);
    ShowWarnings();
    RefreshViews(); // the views show the surfaces the dialog logic rendered
    CloseIfAsked();
}

// A load that read its files starts following them on disk.
void CVarduneWindow::RunLoad()
{
    if (m_busy) return;
    if (m_dlg.OnLoad() == Outcome::Success) WatchLoadedFiles();
    ShowWarnings();
    RefreshViews();
    CloseIfAsked();
}

void CVarduneWindow::CloseIfAsked()
{
    if (m_closeRequested.exchange(false)) close();
}

void CVarduneWindow::ShowWaiting(const std::string& text)
{
    m_waiting->setText(QString::fromStdString(text));
    m_waiting->show();
    m_labelSrcStatus->hide();
}

void CVarduneWindow::RunLongStep(const std::function<void()>& step)
{
    SetBusy(true);
    std::exception_ptr failure;
    QEventLoop loop;
    std::thread worker([&] {
        try {
            if (m_hooks.longStepStarted) m_hooks.longStepStarted();
            step();
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    SetBusy(false);
    if (failure) std::rethrow_exception(failure);
}

void CVarduneWindow::SetBusy(bool busy)
{
    m_busy = busy;
    // Disabling the focused control would move the focus away for good.
    if (busy) m_focusBeforeBusy = focusWidget();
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
    if (m_focusBeforeBusy) m_focusBeforeBusy->setFocus();
}

bool CVarduneWindow::FillFromPaths(const QStringList& paths, bool onPresetField)
{
    const std::vector<DropFill> fills = RouteDroppedPaths(Utf8(paths), onPresetField);
    for (const DropFill& fill : fills) {
        if (fill.field == DropField::Palette) {
            m_dlg.UsePalette(fill.path);
            continue;
        }
        QLineEdit* edit = fill.field == DropField::Source       ? m_editSrcBmp
                          : fill.field == DropField::Preset     ? m_editPresetBmp
                          : fill.field == DropField::FootingCsv ? m_editFootingCsv
                                                                : m_editOutDir;
        edit->setText(QString::fromStdString(fill.path));
    }
    return !fills.empty();
}

bool CVarduneWindow::CanReload() const
{
    const QWidget* modal = QApplication::activeModalWidget();
    return !m_busy && !m_ending && (modal == nullptr || modal == this);
}

bool CVarduneWindow::ReloadFromDisk(bool quiet)
{
    m_quiet = quiet;
    const bool read = m_dlg.OnLoad() == Outcome::Success;
    m_quiet = false;
    std::vector<std::pair<std::string, BoxKind>> held;
    held.swap(m_heldMessages);
    if (read) {
        for (const auto& [text, kind] : held) ShowMessage(text, kind);
        WatchLoadedFiles();
    }
    ShowWarnings();
    RefreshViews();
    return read;
}

void CVarduneWindow::ShowWarnings()
{
    QStringList lines;
    for (const Warning& w : m_dlg.Warnings()) lines << QString::fromStdString(w.text).trimmed();
    const QString text = lines.join(QLatin1Char('\n'));
    m_labelWarnings->setText(text);
    m_labelWarnings->setToolTip(text);
}

void CVarduneWindow::WatchLoadedFiles()
{
    QStringList paths;
    for (const std::string* path :
         {&m_dlg.Fields().m_strSrcBmp, &m_dlg.Fields().m_strPresetBmp, &m_dlg.Fields().m_strFootingCsv})
        if (!path->empty()) paths << QString::fromStdString(*path);
    m_liveReload->Watch(paths);
}

void CVarduneWindow::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void CVarduneWindow::dragMoveEvent(QDragMoveEvent* event)
{
    if (!m_busy && !RouteDroppedPaths(Utf8(LocalPaths(event->mimeData())), false).empty())
        event->acceptProposedAction();
}

void CVarduneWindow::dropEvent(QDropEvent* event)
{
    if (m_busy) return;
    const bool onPreset = childAt(event->position().toPoint()) == m_editPresetBmp;
    if (FillFromPaths(LocalPaths(event->mimeData()), onPreset)) event->acceptProposedAction();
}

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

void CVarduneWindow::closeEvent(QCloseEvent* event)
{
    if (m_busy) {
        m_closeRequested = true;
        event->ignore();
        return;
    }
    m_liveReload->Watch({});
    // Newer Qt closes the window from done() too; only the close button and Alt+F4 run OnClose.
    if (!m_ending) m_dlg.OnClose();
    QDialog::closeEvent(event);
}

void CVarduneWindow::done(int result)
{
    if (m_busy) return; // the step's engine must outlive it
    m_ending = true;
    QDialog::done(result);
}

void CVarduneWindow::accept()
{
    m_dlg.UpdateData(true);
    QDialog::accept();
}

void CVarduneWindow::keyPressEvent(QKeyEvent* event)
{
    if (m_busy) return;
    // Enter presses a focused push button; in a text field or on the check box it is OK.
    const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
                       && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (enter) {
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) button->click();
        else if (focusWidget() == m_zoom) m_zoom->showPopup(); // a zoom choice never ends the window
        else accept();
        return;
    }
    QDialog::keyPressEvent(event); // Escape: reject
}
