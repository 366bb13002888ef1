/*
 * Compares the stamps of the watched files at each tick and asks for a load once they have stopped
 * changing. The load callback may call Watch again, which takes fresh stamps and forgets pending
 * changes; Tick therefore calls it after its loop over the paths.
 */
#include "app/win32/live_reload.h"

#include "app/reload_rule.h"
#include "platform/wide_win32.h"

CLiveReload::CLiveReload(std::function<bool(bool quiet)> load, std::function<bool()> ready)
    : m_load(std::move(load)), m_ready(std::move(ready))
{
}

bool CLiveReload::Stamp::operator==(const Stamp& o) const
{
    return exists == o.exists && size == o.size && CompareFileTime(&written, &o.written) == 0;
}

CLiveReload::Stamp CLiveReload::StampOf(const std::string& path)
{
    Stamp s;
    WIN32_FILE_ATTRIBUTE_DATA data;
    // A file that cannot be read gives the default stamp, so vanishing and coming back both count
    // as changes.
    if (!GetFileAttributesExW(platform::Widen(path).c_str(), GetFileExInfoStandard, &data)) return s;
    s.exists = true;
    s.written = data.ftLastWriteTime;
    s.size = (ULONGLONG{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    return s;
}

void CLiveReload::Watch(const std::vector<std::string>& paths)
{
    m_paths = paths;
    m_stamps.clear();
    for (const std::string& path : m_paths) m_stamps.push_back(StampOf(path));
    m_changedAt = 0;
}

void CLiveReload::Tick()
{
    const ULONGLONG now = GetTickCount64();
    for (std::size_t i = 0; i < m_paths.size(); ++i) {
        const Stamp s = StampOf(m_paths[i]);
        if (s == m_stamps[i]) continue;
        m_stamps[i] = s;
        if (m_changedAt == 0) m_changedAt = now;
        // Each further change restarts the wait: after changes at 1000 and 1400 a try is due from
        // 1400 + kSettleMs, while m_changedAt stays 1000.
        m_lastChange = now;
    }
    if (m_changedAt == 0 || now - m_lastChange < reload::kSettleMs) return;
    if (!m_ready()) {
        m_changedAt = now; // the second to settle counts from when the window can load
        return;
    }
    const bool lastTry = reload::IsLastTry(static_cast<long long>(now - m_changedAt));
    // A failed try waits for the next tick, one settling time later.
    if (reload::AfterTry(m_load(!lastTry), lastTry) != reload::Next::Retry) m_changedAt = 0;
}
