#pragma once
// Shared helpers of the window tests: a host whose boxes and pickers answer from a script,
// a tiny 8-bit BMP writer, and a watcher that answers a real modal window.
#include <cstdint>
#include <deque>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "app/qt/vardune_window.h"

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
        h.pickOpenFile = [this](const std::string& ext) { pickerExts.push_back(ext); return Next(); };
        h.pickFolder = [this](const std::string& dir) { pickerExts.push_back(dir); return Next(); };
        h.openPath = [this](const std::string& p, ShowMode m) { opened.push_back({p, m}); };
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
    const int stride = (w + 3) & ~3;
    const std::uint32_t offBits = 14 + 40 + 256 * 4;
    const std::uint32_t size = offBits + static_cast<std::uint32_t>(stride * h);
    std::vector<unsigned char> b;
    auto u16 = [&b](std::uint32_t v) { b.push_back(v & 0xFF); b.push_back((v >> 8) & 0xFF); };
    auto u32 = [&u16](std::uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    b.push_back('B'); b.push_back('M'); u32(size); u32(0); u32(offBits);
    u32(40); u32(static_cast<std::uint32_t>(w)); u32(static_cast<std::uint32_t>(h)); u16(1); u16(8);
    u32(0); u32(static_cast<std::uint32_t>(stride * h)); u32(2835); u32(2835); u32(0); u32(0);
    for (int k = 0; k < 256; ++k) {
        const std::uint32_t rgb = k < static_cast<int>(table.size()) ? table[static_cast<std::size_t>(k)] : 0;
        b.push_back(rgb & 0xFF); b.push_back((rgb >> 8) & 0xFF); b.push_back((rgb >> 16) & 0xFF); b.push_back(0);
    }
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < stride; ++x) b.push_back(x < w ? static_cast<unsigned char>(pixel(x, y)) : 0);
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Runs `action`; while it runs, the first modal window of type T that comes up is handed
// to `answer`, which must close it. Returns whether one came up.
template <class T>
bool AnswerModal(const std::function<void()>& action, const std::function<void(T*)>& answer)
{
    bool seen = false;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (seen) return;
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
            seen = true;
            answer(w);
        }
    });
    timer.start();
    action();
    timer.stop();
    return seen;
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

inline void Click(QWidget& window, const char* handler)
{
    Control<QPushButton>(window, handler)->click();
}
