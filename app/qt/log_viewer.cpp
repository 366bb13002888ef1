/*
 * Shows one log file in a window and reads it on a thread made anew for each Reload. The worker
 * fills a shared result, the thread's finished signal brings control back to the UI thread, and
 * there the widgets are filled and the caller's callback runs. The path is set once, so another
 * file needs another viewer.
 */
#include "app/qt/log_viewer.h"

#include <memory>
#include <optional>

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include "app/log_view.h"

#include "text/messages.h"

CLogViewer::CLogViewer(const std::string& path, Opener open, QWidget* parent) : QDialog(parent), m_path(path)
{
    setObjectName(QStringLiteral("logViewer"));
    setWindowTitle(QString::fromStdString(msg::Format(msg::kLogViewerTitle, path.c_str())));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("logNote"));
    m_note->setWordWrap(true);
    m_note->hide();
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
    layout->addWidget(m_note);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
    resize(640, 420);
}

CLogViewer::~CLogViewer()
{
    // Blocks until a running read has ended, so no reader outlives the viewer; its result is then
    // dropped, since the connection ends with this object.
    if (m_reader) m_reader->wait();
}

void CLogViewer::Reload(std::function<void(bool)> done)
{
    if (m_reader) m_reader->wait(); // one read at a time; the later one wins
    // Held by both the worker and the slot below. The worker writes it before finished is emitted
    // and the slot reads it after, so no lock is needed.
    auto view = std::make_shared<std::optional<LogView>>();
    QThread* reader = QThread::create([view, path = m_path] { *view = ReadLogView(path); });
    m_reader = reader;
    // The thread has no parent and deletes itself; m_reader is a QPointer and turns null then,
    // which is what the checks before wait() rely on.
    connect(reader, &QThread::finished, reader, &QObject::deleteLater);
    connect(reader, &QThread::finished, this, [this, view, done] {
        // An empty result leaves the earlier text and note as they were.
        if (*view) {
            m_note->setText(QString::fromStdString((*view)->note));
            m_note->setVisible(!(*view)->note.empty());
            m_text->setPlainText(QString::fromStdString((*view)->text));
        }
        done(view->has_value());
    });
    reader->start();
}
