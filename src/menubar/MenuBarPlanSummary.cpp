#include "menubar/MenuBarPlanSummary.h"

#include "backend/BackendClient.h"
#include "backend/DateHelpers.h"
#include "backend/SupabaseSync.h"
#include "todos/SupabaseTodoListRepository.h"

#include <QJsonArray>

namespace corvel {

MenuBarPlanSummary MenuBarPlanSummary::fromTodos(const QList<Todo>& todos, const QDateTime& now)
{
    MenuBarPlanSummary summary;
    for (const Todo& todo : todos) {
        if (todo.isCompleted) continue;
        if (todo.status && *todo.status != QLatin1String("active")) continue;
        ++summary.remaining;
        if (todo.dueDate && calendarDaysBetweenKST(now, *todo.dueDate) == 0) ++summary.dueToday;
    }
    return summary;
}

QCoro::Task<QList<Todo>> SupabaseMenuBarPlanSource::fetchOpenTodos()
{
    // All of them: the count says how many remain, not how many one page holds.
    auto all = fetchAllOpenTodos(m_sync);
    co_return co_await std::move(all);
}

std::optional<QString> menuBarPlanSummaryText(const std::optional<MenuBarPlanSummary>& summary)
{
    if (!summary) return std::nullopt;
    if (summary->remaining <= 0) return QStringLiteral("오늘 할일을 다 끝냈어요");
    if (summary->dueToday <= 0) return QStringLiteral("남은 할일 %1개").arg(summary->remaining);
    return QStringLiteral("남은 할일 %1개 · 오늘 마감 %2개").arg(summary->remaining).arg(summary->dueToday);
}

QString menuBarTrackedTimeText(qint64 totalMinutes, std::optional<qint64> focusMinutes)
{
    if (totalMinutes <= 0) return QStringLiteral("아직 기록이 없어요");
    return QStringLiteral("오늘 %1 집중했어요").arg(formatDurationText(focusMinutes.value_or(totalMinutes)));
}

std::optional<QString> menuBarUploadNoticeText(qint64 pending, bool signedIn)
{
    if (!signedIn) return QStringLiteral("대시보드에서 로그인해 주세요");
    if (pending <= 0) return std::nullopt;
    return QStringLiteral("활동 기록 %1개를 아직 올리지 못했어요. 연결되면 저절로 올라가요.").arg(pending);
}

} // namespace corvel
