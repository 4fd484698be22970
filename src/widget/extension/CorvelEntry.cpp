#include "widget/extension/CorvelEntry.h"

#include "backend/DateHelpers.h"

namespace corvel {

namespace {

constexpr qint64 freshSeconds = 3600;

QDateTime distantPast()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

} // namespace

bool CorvelEntry::isFresh() const
{
    return snapshot.generatedAt.secsTo(date) < freshSeconds;
}

bool CorvelEntry::isNowInFocus(qint64 limit) const
{
    if (!isFresh() || snapshot.isPaused || !snapshot.now || !snapshot.nowTodoId)
        return false;
    const qsizetype shown = std::min<qsizetype>(snapshot.focus.size(), std::max<qint64>(limit, 0));
    for (qsizetype i = 0; i < shown; ++i)
        if (snapshot.focus[i].id == *snapshot.nowTodoId)
            return true;
    return false;
}

const WidgetSnapshot& emptySnapshot()
{
    static const WidgetSnapshot empty = [] {
        WidgetSnapshot s;
        s.generatedAt = distantPast();
        return s;
    }();
    return empty;
}

bool isEmptySnapshotTime(const QDateTime& generatedAt)
{
    return generatedAt == distantPast();
}

CorvelEntry sampleEntry(const QDateTime& date)
{
    WidgetSnapshot s;
    s.generatedAt = date;
    s.isSignedIn = true;
    s.focusLoaded = true;
    for (const char* title : {"가장 먼저 할 일", "두 번째로 할 일", "오늘 안에 끝낼 일"})
        s.focus.append({QUuid::createUuid(), QString::fromUtf8(title), std::nullopt});
    s.focusTotal = 3;
    s.nowTodoId = s.focus.first().id;
    s.totalMinutes = 200;
    s.topProjects = {{QStringLiteral("프로젝트 A"), 110, QStringLiteral("#4F7CFF")},
                     {QStringLiteral("프로젝트 B"), 60, QStringLiteral("#00C2A8")},
                     {QStringLiteral("프로젝트 C"), 30, QStringLiteral("#FF8A3D")}};
    s.now = WidgetSnapshot::Now{QStringLiteral("지금 하는 일"), QStringLiteral("앱 이름 · 프로젝트 A"),
                                QStringLiteral("#4F7CFF"), date.addSecs(-2160)};
    return CorvelEntry{date, s, {}, true};
}

QString elapsedText(const WidgetSnapshot::Now& now, const QDateTime& at)
{
    const qint64 minutes = now.startedAt.secsTo(at) / 60;
    if (minutes < 1)
        return QStringLiteral("방금 시작");
    return formatKoreanDuration(minutes) + QStringLiteral("째");
}

} // namespace corvel
