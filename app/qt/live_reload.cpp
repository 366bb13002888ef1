/*
 * Turns file change signals into delayed loads. A change starts m_timer, whose timeout runs
 * TryLoad, and the shared rule then ends the round or starts the timer again. m_since is valid
 * only while a round is pending.
 */
#include "app/qt/live_reload.h"

#include <QFileInfo>

CLiveReload::CLiveReload(std::function<bool(bool quiet)> load, std::function<bool()> ready, QObject* parent)
    : QObject(parent), m_load(std::move(load)), m_ready(std::move(ready))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CLiveReload::TryLoad);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &CLiveReload::OnFileChanged);
}

void CLiveReload::Watch(const QStringList& paths)
{
    if (!m_watcher.files().isEmpty()) m_watcher.removePaths(m_watcher.files());
    m_paths = paths;
    Rearm();
}

// Editors that save by renaming a new file over the old one end the old watch.
void CLiveReload::Rearm()
{
    const QStringList watched = m_watcher.files();
    for (const QString& path : m_paths)
        if (!watched.contains(path) && QFileInfo(path).isFile()) m_watcher.addPath(path);
}

void CLiveReload::OnFileChanged()
{
    if (!m_since.isValid()) m_since.start();
    // Starting a running timer restarts it, so a burst of writes leads to one load, kSettleMs
    // after the last, while m_since keeps the time of the first.
    m_timer.start(kSettleMs);
}

void CLiveReload::TryLoad()
{
    // Done before the load, so a file replaced by renaming is watched again.
    Rearm();
    if (!m_ready()) {
        m_since.restart(); // the second to settle counts from when the window can load
        m_timer.start(kSettleMs);
        return;
    }
    const bool lastTry = m_since.isValid() && reload::IsLastTry(m_since.elapsed());
    switch (reload::AfterTry(m_load(!lastTry), lastTry)) {
    case reload::Next::Done:
        m_since.invalidate();
        emit reloaded();
        break;
    case reload::Next::GiveUp:
        m_since.invalidate();
        emit failed();
        break;
    case reload::Next::Retry:
        m_timer.start(kSettleMs);
        emit retrying();
        break;
    }
}
