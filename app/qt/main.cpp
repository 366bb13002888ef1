// CVarduneApp: starts the toolkit, runs the main window modally, ends with it.
#include <QApplication>

#include "app/qt/resources.h"
#include "app/qt/screenshot_run.h"
#include "app/qt/vardune_window.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vardune"));
    QApplication::setFont(vardune_qt::DialogFont());
    QApplication::setWindowIcon(vardune_qt::AppIcon());

    if (vardune_qt::ScreenshotRequested()) return vardune_qt::RunScreenshot();

    CVarduneWindow window;
    window.exec();
    return 0;
}
