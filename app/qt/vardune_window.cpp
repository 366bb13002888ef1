#include "app/qt/vardune_window.h"

#include <algorithm>

#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "app/qt/about_dlg.h"
#include "app/qt/dialog_template.h"
#include "app/qt/resources.h"
#include "app/qt/view_widget.h"

using namespace vardune_qt;

namespace {

using Handler = void (CVarduneDlg::*)();

struct ButtonHandler {
    int id;
    Handler handler;
};

constexpr ButtonHandler kButtonHandlers[] = {
    {1002, &CVarduneDlg::OnBrowseSrcBmp},   {1003, &CVarduneDlg::OnLoad},
    {1005, &CVarduneDlg::OnConvertAndSave}, {1009, &CVarduneDlg::OnBrowseOutDir},
    {1015, &CVarduneDlg::OnBrowseFootingCsv}, {1016, &CVarduneDlg::OnViewCodeImage},
    {1019, &CVarduneDlg::OnAutoSet},        {1018, &CVarduneDlg::OnOpenOutDir},
    {1020, &CVarduneDlg::OnViewLog},        {1022, &CVarduneDlg::OnBrowsePresetBmp},
};

Handler HandlerOf(int id)
{
    for (const auto& b : kButtonHandlers)
        if (b.id == id) return b.handler;
    return nullptr;
}

// Labels and the check box may grow to their text where our font needs more room than
// the template gives; the free space to their right takes it.
QRect GrowToText(const QRect& r, const QWidget* w)
{
    return {r.x(), r.y(), std::max(r.width(), w->sizeHint().width()), r.height()};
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
    resize(DuToPxX(kDialogWidthDu), DuToPxY(kDialogHeightDu));
    BuildControls();

    // The views' fixed pixel rectangles replace their template places.
    const auto place = [](QWidget* w, const Rect& r) { w->setGeometry(r.left, r.top, r.Width(), r.Height()); };
    place(m_stSrcView, CVarduneDlg::kSrcViewRect);
    place(m_stConvView, CVarduneDlg::kConvViewRect);
    place(m_stPalView, CVarduneDlg::kPalViewRect);

    m_dlg.OnInitDialog();
}

CVarduneWindow::~CVarduneWindow() = default;

void CVarduneWindow::BuildControls()
{
    for (const ControlSpec& c : kTemplate102) {
        const QString caption = QString::fromUtf8(c.caption);
        QWidget* w = nullptr;
        switch (c.kind) {
        case ControlKind::View: {
            const platform::Surface& surface =
                c.id == 1000 ? m_dlg.m_srcView : c.id == 1004 ? m_dlg.m_convView : m_dlg.m_palView;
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
            connect(button, &QPushButton::clicked, this, [this, handler] { RunHandler(handler); });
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
        const QRect r = DuRect(c);
        const bool grows = c.kind == ControlKind::Label || c.kind == ControlKind::Check;
        w->setGeometry(grows ? GrowToText(r, w) : r);
    }
}

void CVarduneWindow::RunHandler(Handler handler)
{
    if (handler) (m_dlg.*handler)();
    update(); // the repaint runs OnPaint and shows the new surfaces
}

std::unique_ptr<QMenu> CVarduneWindow::CreateSystemMenu()
{
    auto menu = std::make_unique<QMenu>(this);
    menu->setSeparatorsCollapsible(false);
    menu->addAction(QStringLiteral("閉じる(&C)"), this, [this] { close(); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Varduneについて(&A)..."), this, [this] { ShowAbout(); });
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

void CVarduneWindow::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    // The views are children, so they paint after this and show what Redraw drew.
    m_dlg.OnPaint();
}

void CVarduneWindow::closeEvent(QCloseEvent* event)
{
    // Newer Qt closes the window from done() too; only the close button and Alt+F4 run OnClose.
    if (!m_ending) m_dlg.OnClose();
    QDialog::closeEvent(event);
}

void CVarduneWindow::done(int result)
{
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
    // Enter presses a focused push button; in a text field or on the check box it is OK.
    const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
                       && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (enter) {
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
            button->click();
        else
            accept();
        return;
    }
    QDialog::keyPressEvent(event); // Escape: reject
}
