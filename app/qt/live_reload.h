#pragma once
#include <functional>

#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>

// Follows the files a load read: when one changes on disk, loads again through `load`.
// A file caught half-written fails to read; it is tried again, quietly, until it reads or
// about a second has passed, and only that last try may show its message.
class CLiveReload : public QObject {
    Q_OBJECT
public:
    // load(quiet) runs the load and tells whether it read; a quiet load shows no error.
    // ready() is false while the window cannot load (a step or a box is running).
    CLiveReload(std::function<bool(bool quiet)> load, std::function<bool()> ready, QObject* parent);

    void Watch(const QStringList& paths);
    QStringList Watched() const { return m_paths; }

    static constexpr int kSettleMs = 100; // a save comes as several writes
    static constexpr int kGiveUpMs = 1000;

signals:
    void reloaded();
    void retrying();
    void failed();

private:
    void OnFileChanged();
    void TryLoad();
    void Rearm();

    std::function<bool(bool)> m_load;
    std::function<bool()> m_ready;
    QFileSystemWatcher m_watcher;
    QTimer m_timer;
    QElapsedTimer m_since;
    QStringList m_paths;
};
