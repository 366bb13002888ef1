#pragma once
#include <string>

#include <QString>
#include <QStringList>

// What the pickers remember between sessions (QSettings) and how they list files.
namespace vardune_qt {

// One remembered folder per kind of picker: pictures, CSV files, the output folder.
QString PickerKey(const std::string& defaultExt);
QString RememberedFolder(const QString& key);
void RememberFolder(const QString& key, const QString& folder);

// Where a picker opens: the folder its field points to, else the one it last used, else home.
QString StartFolder(const QString& fieldFolder, const QString& key);

// Name filters: the kind's own files first, then all files.
QStringList PickerNameFilters(const std::string& defaultExt);

} // namespace vardune_qt
