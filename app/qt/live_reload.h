#pragma once
#include <functional>

#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include "app/reload_rule.h"

// Follows the files a load read: when one changes on disk, loads again through `load` by
// the shared reload rule.
class CLiveReload : public QObject {
    Q_OBJECT
public:
    // load(quiet) runs the load and tells whether it read; a quiet load shows no error.
    // ready() is false while the window cannot load (a step or a box is running).
    CLiveReload(std::function<bool(bool quiet)> load, std::function<bool()> ready, QObject* parent);

    void Watch(const QStringList& paths);
    QStringList Watched() const { return m_paths; }

    static constexpr int kSettleMs = reload::kSettleMs;
    static constexpr int kGiveUpMs = reload::kGiveUpMs;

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
