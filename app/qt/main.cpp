// The window program's start: starts the toolkit, runs the main window modally, ends with it.
#include <cstdio>
#include <cstring>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTranslator>

#include "app/qt/start_up.h"
#include "app/qt/vardune_window.h"
#include "text/language.h"
#include "vardune_version.h"

namespace {

// Answered before the toolkit starts, so they work without a display. -1: go on.
int AnswerInfoOptions(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("vardune " VARDUNE_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(msg::kWindowUsage, stdout);
            return 0;
        }
    }
    return -1;
}

} // namespace

int main(int argc, char* argv[])
{
    msg::UseUserLanguage();
    if (const int status = AnswerInfoOptions(argc, argv); status >= 0) return status;

    // Whole device pixels per window pixel, so the views' pixels stay square and sharp.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication app(argc, argv);
    QTranslator qtTexts;
    vardune_qt::StartToolkit(qtTexts);

    // Files given by the desktop ("open with") or on the command line, as if dropped.
    std::vector<std::string> files;
    for (const QString& arg : QApplication::arguments().mid(1))
        if (!arg.startsWith(QLatin1Char('-')))
            files.push_back(QDir::toNativeSeparators(QFileInfo(arg).absoluteFilePath()).toStdString());
    CVarduneWindow window;
    window.show();
    window.OpenPaths(files, drop::Target::CommandLine);
    window.exec();
    return 0;
}
