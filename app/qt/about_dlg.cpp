#include "app/qt/about_dlg.h"

#include <QLabel>
#include <QPushButton>

#include "app/qt/dialog_template.h"
#include "app/qt/resources.h"
#include "core/messages.h"
#include "vardune_version.h"

using namespace vardune_qt;

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8(msg::kAboutTitle));
    setWindowIcon(AppIcon());
    setFixedSize(DuToPxX(170), DuToPxY(62));

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("icon"));
    icon->setPixmap(AppIcon().pixmap(32, 32));
    icon->setGeometry(DuToPxX(14), DuToPxY(14), DuToPxX(20), DuToPxY(20));

    auto* text = new QLabel(QString::fromStdString(msg::Format(msg::kAboutVersion, VARDUNE_VERSION)), this);
    text->setObjectName(QStringLiteral("version"));
    text->setTextFormat(Qt::PlainText);
    text->setGeometry(DuToPxX(42), DuToPxY(14), DuToPxX(114), DuToPxY(8) + 2);

    auto* ok = new QPushButton(QString::fromUtf8(msg::kAboutOk), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setGeometry(DuToPxX(113), DuToPxY(41), DuToPxX(50), DuToPxY(14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
