#pragma once
#include <functional>
#include <string>

#include <QDialog>

class QPlainTextEdit;

// The conversion log in a window of its own: CP932 on disk, shown decoded and read-only,
// with a button that hands the file to the desktop's program.
class CLogViewer : public QDialog {
    Q_OBJECT
public:
    using Opener = std::function<void(const std::string& path)>;
    CLogViewer(const std::string& path, Opener open, QWidget* parent);

    // Reads the file again; false (and nothing shown) when it cannot be read.
    bool Reload();
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    QPlainTextEdit* m_text = nullptr;
};
