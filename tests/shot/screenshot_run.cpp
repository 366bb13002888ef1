/*
 * Drives the main window through one load, convert and inspect pass with nobody at the keyboard,
 * then saves a picture of it. Hooks answer the messages, questions and pickers, so nothing waits
 * for a person. Values from the environment go into the controls first, then the buttons are
 * clicked by object name. The result is 2 when no target file is named, 1 when the picture cannot
 * be written or an error message came up, and 0 otherwise.
 */
#include "tests/shot/screenshot_run.h"

#include <cstdio>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>

#include "app/qt/vardune_window.h"
#include "text/messages.h"

namespace vardune_qt {

namespace {

std::string Env(const char* name)
{
    const QByteArray value = qgetenv(name);
    return value.toStdString();
}

void Click(CVarduneWindow& window, const char* handler)
{
    // The button is looked up by its object name, which must equal the handler's name; with no
    // match the click is skipped silently and the run goes on.
    if (auto* button = window.findChild<QPushButton*>(QString::fromUtf8(handler))) button->click();
    QApplication::processEvents();
}

// The inspector at work: grid and new-pattern marks on, and a cell of the source view
// pointed at and clicked, the events going through the view as a user's would.
constexpr int kPointX = 100;
constexpr int kPointY = 150;

void ShowInspector(CVarduneWindow& window, QPoint at)
{
    for (const char* name : {"checkGrid", "checkMarkNew"})
        if (auto* check = window.findChild<QCheckBox*>(QString::fromUtf8(name))) check->setChecked(true);
    auto* view = window.findChild<QAbstractScrollArea*>(QStringLiteral("m_stSrcView"));
    if (!view) return;
    QWidget* port = view->viewport();
    const QPointF local(at);
    const QPointF global = port->mapToGlobal(local);
    QMouseEvent move(QEvent::MouseMove, local, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(port, &move);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(port, &press);
    // The left button is the one that changed, but it is no longer held, so the set of pressed
    // buttons is empty here, unlike in the press.
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(port, &release);
    QApplication::processEvents();
}

} // namespace

int RunScreenshot()
{
    if (qEnvironmentVariableIsEmpty("VARDUNE_SHOT_FILE")) {
        std::fputs("vardune-shot: set VARDUNE_SHOT_FILE (see scripts/screenshot.sh)\n", stderr);
        return 2;
    }
    // The message hook sets this by reference, so it is declared before the window and outlives
    // it.
    bool failed = false;
    HostHooks hooks;
    hooks.message = [&failed](const std::string& text, const std::string& caption) {
        std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
        if (caption == msg::kErrorCaption) failed = true;
    };
    hooks.question = [](const std::string& text, const std::string&) {
        std::fprintf(stderr, "[yes] %s\n", text.c_str());
        return true;
    };
    hooks.pickOpenFile = [](pickers::Kind) { return std::optional<std::string>(); };
    hooks.pickFolder = [](const std::string&) { return std::optional<std::string>(); };
    hooks.openPath = [](const std::string&, ShowMode) { return true; };

    CVarduneWindow window(hooks);
    window.show();
    QApplication::processEvents();

    // Typed into the controls, as a user would.
    DialogFields typed;
    // Reads the current field values first, so that writing the struct back changes just the four
    // fields set below. A variable that is not set gives an empty string, which replaces what the
    // field held.
    window.DoDataExchange(typed, true);
    typed.m_strSrcBmp = Env("VARDUNE_SHOT_SOURCE");
    typed.m_strFootingCsv = Env("VARDUNE_SHOT_FOOTING");
    typed.m_strOutDir = Env("VARDUNE_SHOT_OUTDIR");
    typed.m_strOutName = Env("VARDUNE_SHOT_NAME");
    window.DoDataExchange(typed, false);
    Click(window, "OnLoad");
    Click(window, "OnConvertAndSave");
    ShowInspector(window, QPoint(kPointX, kPointY));

    const QString file = qEnvironmentVariable("VARDUNE_SHOT_FILE");
    if (!window.grab().save(file, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return 1;
    }
    window.done(QDialog::Accepted);
    return failed ? 1 : 0;
}

} // namespace vardune_qt
