#pragma once
#include <functional>
#include <string>

#include <QDialog>
#include <QPointer>

class QLabel;
class QPlainTextEdit;
class QThread;

// The conversion log in a window of its own: CP932 on disk, shown decoded and read-only
// (its last part only when it is long, with a note), with a button that hands the file to
// the desktop's program.
class CLogViewer : public QDialog {
    Q_OBJECT
public:
    using Opener = std::function<void(const std::string& path)>;
    CLogViewer(const std::string& path, Opener open, QWidget* parent);
    ~CLogViewer() override;

    // Reads the file again off the UI thread; `done(false)` (and nothing shown) when it
    // cannot be read. `done` runs on the UI thread, and not at all once the viewer is gone.
    void Reload(std::function<void(bool)> done);
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    QLabel* m_note = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QPointer<QThread> m_reader;
};
