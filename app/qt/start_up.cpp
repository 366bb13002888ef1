/*
 * Sets the application-wide name, font, icon and locale, and loads Qt's own texts when the
 * language is Japanese.
 */
#include "app/qt/start_up.h"

#include <QLibraryInfo>
#include <QLocale>

#include "app/qt/resources.h"
#include "text/language.h"
#include "vardune_version.h"

namespace vardune_qt {

void StartToolkit(QTranslator& qtTexts)
{
    QApplication::setApplicationName(QStringLiteral("vardune"));
    QApplication::setApplicationVersion(QStringLiteral(VARDUNE_VERSION));
    // Needs a running QApplication, as DialogFont asks the font database.
    QApplication::setFont(DialogFont());
    QApplication::setWindowIcon(AppIcon());
    const bool japanese = msg::CurrentLanguage() == msg::Language::Japanese;
    QLocale::setDefault(QLocale(japanese ? QLocale::Japanese : QLocale::English));
    // Qt's built-in texts are English, so English needs no translator, and a failed load leaves
    // them in English.
    if (japanese
        && qtTexts.load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
}

} // namespace vardune_qt
