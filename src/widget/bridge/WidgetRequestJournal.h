#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

namespace corvel {

class Clock;

// The widget requests already carried out (or given up), kept on disk beside the requests
// folder: a request whose file outlives its run (the removal failed, or the app was killed
// between the backend write and the removal) is never carried out again, in this run or the
// next. An id is written here before its file is removed; ids go after a week, and the oldest
// go first past `sizeLimit`. Main thread only.
class WidgetRequestJournal {
public:
    static constexpr qint64 keepSeconds = 7 * 86'400;
    static constexpr int sizeLimit = 2'000;
    static constexpr qint64 fileSizeLimit = 256 * 1024;

    // `path` empty: kept in memory only.
    WidgetRequestJournal(QString path, const Clock& clock);

    // Reads the file on first use; an unreadable file counts as empty.
    bool contains(const QUuid& id);
    // Remembers the ids and writes the file before answering; false when the write failed (the
    // ids are still remembered for this run).
    bool record(const QList<QUuid>& ids);

    QString path() const { return m_path; }

private:
    void load();

    QString m_path;
    const Clock& m_clock;
    bool m_loaded = false;
    QHash<QUuid, QDateTime> m_carriedOut;
};

} // namespace corvel
