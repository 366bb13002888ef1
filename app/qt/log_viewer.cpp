#include "app/qt/log_viewer.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/encoding.h"
#include "platform/fs.h"
#include "text/messages.h"

CLogViewer::CLogViewer(const std::string& path, Opener open, QWidget* parent) : QDialog(parent), m_path(path)
{
    setObjectName(QStringLiteral("logViewer"));
    setWindowTitle(QString::fromStdString(msg::Format(msg::kLogViewerTitle, path.c_str())));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("logText"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* openButton = buttons->addButton(QString::fromUtf8(msg::kLogViewerOpen), QDialogButtonBox::ActionRole);
    openButton->setObjectName(QStringLiteral("openLog"));
    QPushButton* closeButton = buttons->addButton(QString::fromUtf8(msg::kLogViewerClose),
                                                  QDialogButtonBox::RejectRole);
    closeButton->setObjectName(QStringLiteral("closeLog"));
    connect(openButton, &QPushButton::clicked, this, [this, open] { open(m_path); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
    resize(640, 420);
}

bool CLogViewer::Reload()
{
    // Far above any real log; a larger file is left to the desktop's program.
    constexpr std::uint64_t kMaxLogBytes = 64u << 20;
    std::string bytes;
    if (!platform::ReadFileBytes(m_path, bytes, kMaxLogBytes)) return false;
    m_text->setPlainText(QString::fromStdString(platform::Cp932ToUtf8(bytes)));
    return true;
}
