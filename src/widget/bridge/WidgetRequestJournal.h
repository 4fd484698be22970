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
// next. An id is on disk before its file is removed.
//
// The file is a log, one "<id> <seconds since the epoch>" line per request, that a record only
// appends to, so a request costs the same however long the log is. Once the log holds
// `compactionLines` lines it is rewritten whole with what is still kept: the ids of the last
// week, at most `sizeLimit` of them, the newest. Main thread only.
class WidgetRequestJournal {
public:
    static constexpr qint64 keepSeconds = 7 * 86'400;
    static constexpr int sizeLimit = 2'000;
    static constexpr int compactionLines = 2 * sizeLimit;
    static constexpr qint64 fileSizeLimit = 256 * 1024;

    // `path` empty: kept in memory only. `formerPath`: the whole-file journal of earlier versions,
    // read once and left behind at the first rewrite.
    WidgetRequestJournal(QString path, const Clock& clock, QString formerPath = {});

    // Reads the file on first use; an unreadable file counts as empty.
    bool contains(const QUuid& id);
    // Remembers the ids and has them on disk before answering; false when the write failed (the
    // ids are still remembered for this run).
    bool record(const QList<QUuid>& ids);

    QString path() const { return m_path; }
    // Lines in the file as this journal left it (tests watch the rewrites).
    int lines() const { return m_lines; }

private:
    void load();
    void loadFormer();
    bool append(const QList<QUuid>& ids, const QDateTime& at);
    bool rewrite();

    QString m_path;
    QString m_formerPath;
    const Clock& m_clock;
    bool m_loaded = false;
    // The file cannot take an append as it is (damaged, cut short, or the former journal's ids
    // are not in it yet).
    bool m_rewriteDue = false;
    int m_lines = 0;
    QHash<QUuid, QDateTime> m_carriedOut;
};

} // namespace corvel
