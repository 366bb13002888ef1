#include "app/qt/picker_memory.h"

#include <QDir>
#include <QSettings>

namespace vardune_qt {

namespace {

// Named explicitly so every build and test reads the same file, whatever its binary is called.
QSettings Settings() { return QSettings(QStringLiteral("vardune"), QStringLiteral("vardune")); }

} // namespace

QString PickerKey(const char* kind) { return QStringLiteral("pickers/") + QString::fromUtf8(kind); }

// A key not yet written gives an empty string, which StartFolder takes as nothing remembered.
QString RememberedFolder(const QString& key) { return Settings().value(key).toString(); }

void RememberFolder(const QString& key, const QString& folder) { Settings().setValue(key, folder); }

QString StartFolder(const QString& fieldFolder, const QString& key)
{
    // The field's folder wins without a check here that it exists.
    if (!fieldFolder.isEmpty()) return fieldFolder;
    const QString remembered = RememberedFolder(key);
    return remembered.isEmpty() ? QDir::homePath() : remembered;
}

} // namespace vardune_qt
