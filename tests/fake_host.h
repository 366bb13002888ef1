#pragma once
// A scripted host for the dialog logic: controls in and out, every box recorded,
// scripted answers for the question and the pickers, and an existence override.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/DialogHost.h"

struct RecordedBox {
    std::string text;
    std::string caption;
    bool question = false;
    bool operator==(const RecordedBox&) const = default;
};

class FakeHost : public IDialogHost {
public:
    // What the controls hold; "read" copies them into the dialog, "show" copies back.
    DialogFields controls;
    std::vector<RecordedBox> boxes;
    // Every call in order: "read", "show", "box", "ask", "pick-file", "pick-folder", "open".
    std::vector<std::string> events;

    std::deque<bool> answers; // Yes/No answers, taken in turn; No when used up
    std::optional<std::string> pickedFile;
    std::optional<std::string> pickedFolder;
    std::vector<pickers::Kind> pickerKinds;
    std::vector<std::string> folderInitialDirs;
    std::vector<std::string> fileStartFolders;
    bool openWorks = true;       // what the desktop's open action answers
    bool offersPalettes = false; // as a window does
    bool OffersToBuildPalettes() const override { return offersPalettes; }
    std::vector<std::pair<std::string, ShowMode>> opened;
    std::vector<std::string> existsQueries;
    std::vector<std::string> warnings;
    // When set, decides the existence test instead of the file system.
    std::function<bool(const std::string&)> exists;
    // Runs when a box is shown, before the host returns.
    std::function<void(const RecordedBox&)> onBox;
    // What a waiting run said; cancel answers whether the user gave the wait up.
    std::vector<std::string> waits;
    std::function<bool()> cancel;

    // Long steps run on a thread of their own, as the window runs them.
    bool longStepsOnAThread = false;
    void RunLongStep(const std::function<void()>& step) override
    {
        if (!longStepsOnAThread) return step();
        std::thread worker(step);
        worker.join();
    }

    void ShowWaiting(const std::string& text) override
    {
        events.push_back("wait");
        waits.push_back(text);
    }
    bool CancelRequested() override { return cancel && cancel(); }

    void DoDataExchange(DialogFields& fields, bool saveAndValidate) override
    {
        events.push_back(saveAndValidate ? "read" : "show");
        if (saveAndValidate) fields = controls;
        else controls = fields;
    }
    void ShowMessage(const std::string& text, BoxKind kind) override
    {
        events.push_back("box");
        boxes.push_back({text, CaptionOf(kind), false});
        if (onBox) onBox(boxes.back());
    }
    bool AskYesNo(const std::string& text, const std::string& caption) override
    {
        events.push_back("ask");
        boxes.push_back({text, caption, true});
        if (onBox) onBox(boxes.back());
        if (answers.empty()) return false;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    std::optional<std::string> PickOpenFile(pickers::Kind kind, const std::string& startFolder) override
    {
        events.push_back("pick-file");
        pickerKinds.push_back(kind);
        fileStartFolders.push_back(startFolder);
        return pickedFile;
    }
    std::optional<std::string> PickFolder(const std::string& startFolder) override
    {
        events.push_back("pick-folder");
        folderInitialDirs.push_back(startFolder);
        return pickedFolder;
    }
    bool OpenPath(const std::string& path, ShowMode mode) override
    {
        events.push_back("open");
        opened.emplace_back(path, mode);
        return openWorks;
    }
    void Warn(const std::string& text) override { warnings.push_back(text); }
    bool Exists(const std::string& path) override
    {
        existsQueries.push_back(path);
        return exists ? exists(path) : IDialogHost::Exists(path);
    }
};

// A small 8-bit source picture: two cells across, one down, in two palette blocks.
#include "test_support.h"

inline void WriteSmallSource(const std::string& path, int w = 16, int h = 8)
{
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint32_t>(((x / 8) << 4) | ((x + y) % 4));
    testsupport::WriteBmp(path, w, h, 8, px, testsupport::RampColours(256));
}
