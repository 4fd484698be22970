#pragma once

#include "collect/ActivityBlock.h"
#include "collect/Sample.h"

#include <QDateTime>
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

} // namespace corvel::test
