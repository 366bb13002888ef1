#pragma once
// Shared helpers of the window tests: a host whose boxes and pickers answer from a script,
// an 8-bit BMP writer over the tests' one, and a watcher that answers a real modal window.
#include <cstdint>
#include <deque>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "app/qt/vardune_window.h"
#include "tests/bmp_builder.h"

struct Box {
    std::string text;
    std::string caption;
    bool operator==(const Box&) const = default;
};

struct OpenRequest {
    std::string path;
    ShowMode mode;
};

// Records every box and open request; answers questions and pickers from queues.
struct Script {
    std::vector<Box> messages;
    std::vector<Box> questions;
    std::vector<OpenRequest> opened;
    std::vector<std::string> pickerExts;
    std::deque<bool> answers;
    std::deque<std::optional<std::string>> picks;
    bool openWorks = true; // what the desktop's open action answers

    HostHooks Hooks()
    {
        HostHooks h;
        h.message = [this](const std::string& t, const std::string& c) { messages.push_back({t, c}); };
        h.question = [this](const std::string& t, const std::string& c) {
            questions.push_back({t, c});
            const bool yes = !answers.empty() && answers.front();
            if (!answers.empty()) answers.pop_front();
            return yes;
        };
        h.pickOpenFile = [this](pickers::Kind kind) {
            pickerExts.push_back(pickers::KeyOf(kind));
            return Next();
        };
        h.pickFolder = [this](const std::string& dir) {
            pickerExts.push_back(dir);
            return Next();
        };
        h.openPath = [this](const std::string& p, ShowMode m) {
            opened.push_back({p, m});
            return openWorks;
        };
        return h;
    }

private:
    std::optional<std::string> Next()
    {
        if (picks.empty()) return std::nullopt;
        auto p = picks.front();
        picks.pop_front();
        return p;
    }
};

// An 8-bit bottom-up BMP with a full 256-entry table; pixel(x, y) counts y from the top.
inline void WriteBmp8(const std::string& path, int w, int h, const std::vector<std::uint32_t>& table,
                      const std::function<int(int, int)>& pixel)
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint32_t>(pixel(x, y));
    const std::string bytes = bmptest::PlainBmp(w, h, 8, pixels, table);
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs `action`; while it runs, the first modal window of type T that comes up is handed
// to `answer`, which must close it. Returns whether one came up.
template <class T>
bool AnswerModal(const std::function<void()>& action, const std::function<void(T*)>& answer)
{
    bool seen = false;
    QPointer<QWidget> answered;
    QElapsedTimer since;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (seen) {
            // An answer that failed part-way leaves its box open: end it, so the test fails
            // instead of waiting for its time limit.
            auto* box = qobject_cast<QDialog*>(answered.data());
            if (box && QApplication::activeModalWidget() == box && since.elapsed() > 10000)
                box->done(QDialog::Rejected);
            return;
        }
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
            seen = true;
            answered = w;
            since.start();
            answer(w);
        }
    });
    timer.start();
    action();
    timer.stop();
    return seen;
}

// A picker answered as the user's OK does. Qt's own file dialog now and then leaves an
// accepted existing file's box open (seen only under load); the OK is then given as done.
inline void AcceptPicker(QDialog* picker)
{
    QMetaObject::invokeMethod(picker, "accept");
    if (picker->isVisible()) picker->done(QDialog::Accepted);
}

template <class T>
T* Control(QWidget& window, const char* name)
{
    return window.findChild<T*>(QString::fromUtf8(name));
}

inline QString Text(QWidget& window, const char* name)
{
    if (auto* e = Control<QLineEdit>(window, name)) return e->text();
    if (auto* l = Control<QLabel>(window, name)) return l->text();
    return QStringLiteral("<no control %1>").arg(QString::fromUtf8(name));
}

inline void SetText(QWidget& window, const char* name, const std::string& text)
{
    Control<QLineEdit>(window, name)->setText(QString::fromStdString(text));
}

inline void Click(QWidget& window, const char* handler) { Control<QPushButton>(window, handler)->click(); }
