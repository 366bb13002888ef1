// The window with the screenshot run in place of the user: scripts/screenshot.sh starts it.
#include <QApplication>
#include <QTranslator>

#include "app/qt/start_up.h"
#include "tests/shot/screenshot_run.h"
#include "text/language.h"

int main(int argc, char* argv[])
{
    msg::UseUserLanguage();
    QApplication app(argc, argv);
    QTranslator qtTexts;
    vardune_qt::StartToolkit(qtTexts);
    return vardune_qt::RunScreenshot();
}
