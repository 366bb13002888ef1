#pragma once
#include <QApplication>
#include <QTranslator>

namespace vardune_qt {

// What every window program sets before its first window: names, font, icon, and Qt's own
// dialogs (the file pickers) in the catalogue's language through qtTexts, which must outlive them.
void StartToolkit(QTranslator& qtTexts);

} // namespace vardune_qt
