#pragma once

#include "backend/ActivityBlock.h"
#include "collect/Sample.h"

#include "collect/LocalStore.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

namespace corvel::test {

// 2026-03-02 (a Monday) at the given UTC time.
inline QDateTime utc(int hour, int minute, int second = 0, int msec = 0)
{
    return QDateTime(QDate(2026, 3, 2), QTime(hour, minute, second, msec), Qt::UTC);
}

inline ActivityBlock block(const QDateTime& start, const QDateTime& end, const QString& app = QStringLiteral("Xcode"))
{
    ActivityBlock b;
    b.id = QUuid::createUuid();
    b.startedAt = start;
    b.endedAt = end;
    b.appName = app;
    return b;
}

inline Sample sample(const QDateTime& at, const QString& app = QStringLiteral("Xcode"))
{
    Sample s;
    s.capturedAt = at;
    s.appName = app;
    return s;
}

// A store with a few hundred samples whose pages behind the header are overwritten: it opens,
// but its tables are garbage.
inline void writeDamagedStore(const QString& path)
{
    {
        LocalStore store(path);
        for (int i = 0; i < 200; ++i) {
            Sample s = sample(utc(9, 0).addSecs(30 * i));
            s.windowTitle = QString(200, QLatin1Char('t'));
            store.insertSample(s);
        }
    } // the last connection's close moves the journal into the file
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || file.size() < 5 * 4096) return;
    file.seek(2 * 4096);
    file.write(QByteArray(2 * 4096, '\xA5'));
}

} // namespace corvel::test
