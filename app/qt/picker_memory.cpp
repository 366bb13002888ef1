#include "app/qt/picker_memory.h"

#include <QDir>
#include <QSettings>

#include "text/messages.h"

namespace vardune_qt {

namespace {

// Named explicitly so every build and test reads the same file, whatever its binary is called.
QSettings Settings() { return QSettings(QStringLiteral("vardune"), QStringLiteral("vardune")); }

} // namespace

QString PickerKey(const std::string& defaultExt)
{
    if (defaultExt == "*.bmp") return QStringLiteral("pickers/pictures");
    if (defaultExt == "*.csv") return QStringLiteral("pickers/csv");
    if (defaultExt.empty()) return QStringLiteral("pickers/folder");
    return QStringLiteral("pickers/other");
}

QString RememberedFolder(const QString& key) { return Settings().value(key).toString(); }

void RememberFolder(const QString& key, const QString& folder) { Settings().setValue(key, folder); }

QString StartFolder(const QString& fieldFolder, const QString& key)
{
    if (!fieldFolder.isEmpty()) return fieldFolder;
    const QString remembered = RememberedFolder(key);
    return remembered.isEmpty() ? QDir::homePath() : remembered;
}

QStringList PickerNameFilters(const std::string& defaultExt)
{
    if (defaultExt == "*.bmp") return {QString::fromUtf8(msg::kFilterPictures), QString::fromUtf8(msg::kFilterAll)};
    if (defaultExt == "*.csv") return {QString::fromUtf8(msg::kFilterCsv), QString::fromUtf8(msg::kFilterAll)};
    return {QString::fromUtf8(msg::kFilterAll)};
}

} // namespace vardune_qt
