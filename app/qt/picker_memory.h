#pragma once
#include <string>

#include <QString>
#include <QStringList>

// What the pickers remember between sessions (QSettings) and how they list files.
namespace vardune_qt {

// One remembered folder per kind of picker (pickers::KeyOf, or the folder picker's).
QString PickerKey(const char* kind);
QString RememberedFolder(const QString& key);
void RememberFolder(const QString& key, const QString& folder);

// Where a picker opens: the folder its field points to, else the one it last used, else home.
QString StartFolder(const QString& fieldFolder, const QString& key);

} // namespace vardune_qt
