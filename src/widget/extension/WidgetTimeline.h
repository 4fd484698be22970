#pragma once

#include "widget/exchange/WidgetFiles.h"
#include "widget/extension/CorvelEntry.h"

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QList>
#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>

namespace corvel {

class Clock;

// The one timeline of all the host's widgets: an entry a minute from one reading of the shared
// folder, read again after the last entry, when the app rewrites "reload.stamp" and after a
// press. Reading runs off the UI thread; the entry's date, never the clock, drives the views.
class WidgetTimeline : public QObject {
    Q_OBJECT
public:
    WidgetTimeline(std::optional<WidgetFiles> files, const Clock& clock, QObject* parent = nullptr);
    ~WidgetTimeline() override;

    // Watches the folder and reads it a first time.
    void start();
    // Reads the folder again (a reading under way is followed by one more).
    void reload();

    const CorvelEntry& current() const { return m_current; }
    const QList<CorvelEntry>& entries() const { return m_entries; }
    // Readings adopted so far.
    int loads() const { return m_loads; }
    const QTimer& timer() const { return m_timer; }

    // The timer's step, public so tests can drive it with a manual clock.
    void advance();

Q_SIGNALS:
    void currentChanged();

private:
    struct Reading {
        CorvelEntry entry;
        std::optional<QByteArray> stamp;
        WidgetSnapshot snapshot; // as read, before the presses
    };
    void adopt(const Reading& reading);
    void scheduleNext();
    void folderChanged();

    std::optional<WidgetFiles> m_files;
    const Clock& m_clock;
    QList<CorvelEntry> m_entries;
    qsizetype m_index = 0;
    CorvelEntry m_current;
    // The last snapshot read; a damaged file leaves it standing.
    WidgetSnapshot m_snapshot;
    std::optional<QByteArray> m_stamp;
    bool m_loading = false;
    bool m_reloadAgain = false;
    int m_loads = 0;
    QTimer m_timer;
    std::unique_ptr<QFileSystemWatcher> m_watcher;
};

} // namespace corvel
