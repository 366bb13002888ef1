/*
 * Places an icon, a text and a button by hand from the shared dialog-unit rectangles, without a Qt
 * layout; the button ends the box through accept.
 */
#include "app/qt/about_dlg.h"

#include <QLabel>
#include <QPushButton>

#include "app/dialog_layout.h"
#include "app/qt/resources.h"
#include "text/messages.h"
#include "vardune_version.h"

using namespace layout;
using vardune_qt::AppIcon;
using vardune_qt::QtRect;

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8(msg::Text(kAboutTitle)));
    setWindowIcon(AppIcon());
    setFixedSize(DuToPxX(kAboutWidthDu), DuToPxY(kAboutHeightDu));

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("icon"));
    icon->setPixmap(AppIcon().pixmap(32, 32));
    icon->setGeometry(QtRect(DuRect(kAboutIcon)));

    // The version is joined straight onto the caption, so any space between the two has to come
    // from the caption text.
    auto* text = new QLabel(QString::fromUtf8(msg::Text(kAboutText.caption)) + QStringLiteral(VARDUNE_VERSION), this);
    text->setObjectName(QStringLiteral("version"));
    text->setTextFormat(Qt::PlainText);
    // Only the bottom edge moves: the label gets two pixels more height than its layout rectangle.
    text->setGeometry(QtRect(DuRect(kAboutText)).adjusted(0, 0, 0, 2));

    auto* ok = new QPushButton(QString::fromUtf8(msg::Text(kAboutOk.caption)), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setGeometry(QtRect(DuRect(kAboutOk)));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
