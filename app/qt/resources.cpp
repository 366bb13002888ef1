#include "app/qt/resources.h"

#include <QFontDatabase>

// Resources of a static library are not registered by themselves.
static void InitResources() { Q_INIT_RESOURCE(vardune); }

namespace vardune_qt {

QIcon AppIcon()
{
    InitResources();
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/vardune32.png"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/icons/vardune16.png"), QSize(16, 16));
    return icon;
}

QFont DialogFont()
{
    QFont font = QFont();
    const QStringList families = QFontDatabase::families();
    for (const char* name : {"IPAGothic", "IPAゴシック"}) {
        if (families.contains(QString::fromUtf8(name))) {
            font = QFont(QString::fromUtf8(name));
            break;
        }
    }
    // 9 point on a 96 dpi screen, fixed in pixels so the layout does not follow the screen's dpi.
    font.setPixelSize(12);
    return font;
}

} // namespace vardune_qt
