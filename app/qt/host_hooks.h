#pragma once
#include <functional>
#include <optional>
#include <string>

#include "app/DialogHost.h"

// Optional stand-ins for the window's modal boxes, pickers and open action. When one is
// set the window calls it instead of opening anything, so tests and the screenshot run
// can read the texts and answer without a nested event loop.
struct HostHooks {
    std::function<void(const std::string& text, const std::string& caption)> message;
    std::function<bool(const std::string& text, const std::string& caption)> question;
    std::function<std::optional<std::string>(pickers::Kind kind)> pickOpenFile;
    std::function<std::optional<std::string>(const std::string& initialDir)> pickFolder;
    // Answers whether the desktop took the path.
    std::function<bool(const std::string& path, ShowMode mode)> openPath;
    // Runs on the worker thread as each long engine step starts: a test holds the step here.
    std::function<void()> longStepStarted;
};
