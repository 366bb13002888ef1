#include "app/qt/resources.h"

#include <QFontDatabase>

// Resources of a static library are not registered by themselves.
static void InitResources() { Q_INIT_RESOURCE(vardune); }

namespace vardune_qt {

QIcon AppIcon()
{
    InitResources();
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/vardune256.png"), QSize(256, 256));
    icon.addFile(QStringLiteral(":/icons/vardune48.png"), QSize(48, 48));
    icon.addFile(QStringLiteral(":/icons/vardune32.png"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/icons/vardune16.png"), QSize(16, 16));
    return icon;
}

QFont DialogFont()
{
    QFont font = QFont();
    const QStringList families = QFontDatabase::families();
    // Proportional, like the template's own face, so the labels fit their places.
    for (const char* name : {"IPAPGothic", "IPA Pゴシック", "IPAGothic", "IPAゴシック"}) {
        if (families.contains(QString::fromUtf8(name))) {
            font = QFont(QString::fromUtf8(name));
            break;
        }
    }
    // Fixed in pixels, as the layout is: the largest size at which every caption fits its place.
    font.setPixelSize(11);
    return font;
}

} // namespace vardune_qt
