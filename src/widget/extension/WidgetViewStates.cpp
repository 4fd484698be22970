#include "widget/extension/WidgetViewStates.h"

#include "backend/DateHelpers.h"
#include "ui/FocusRowBadges.h"

#include <QLocale>

#include <algorithm>

namespace corvel {

namespace {

std::optional<QString> rowNowText(const CorvelEntry& entry, const QUuid& id)
{
    const WidgetSnapshot& s = entry.snapshot;
    if (!s.nowTodoId || *s.nowTodoId != id || !entry.isFresh() || s.isPaused || !s.now)
        return std::nullopt;
    return FocusRowBadges::makeNowText(elapsedText(*s.now, entry.date));
}

} // namespace

FocusSectionState focusSectionState(const CorvelEntry& entry, const FocusSectionSettings& settings)
{
    const WidgetSnapshot& s = entry.snapshot;
    FocusSectionState state;
    state.settings = settings;
    if (s.focusLoaded && s.focusTotal >= 1)
        state.countText = QString::number(s.focusTotal);
    state.showSampleTag = entry.isSample;
    state.showAddLink = settings.showAdd && !settings.compact && s.isSignedIn && s.focusLoaded;
    state.headerIsPlanLink = !settings.compact && !state.showAddLink;

    if (!s.isSignedIn) {
        state.message = WidgetMessageText{QStringLiteral("로그인하면 집중할 일이 떠요"),
                                          QStringLiteral("트레이 앱 → 대시보드에서 로그인해 주세요")};
        return state;
    }
    if (!s.focusLoaded) {
        state.message = WidgetMessageText{QStringLiteral("할일을 불러오고 있어요"),
                                          QStringLiteral("트레이 앱이 켜져 있으면 곧 떠요")};
        return state;
    }
    if (s.focus.isEmpty()) {
        state.message = WidgetMessageText{QStringLiteral("집중할 일이 없어요"),
                                          QStringLiteral("할일 탭에서 할일 옆 집중 버튼을 눌러 보세요")};
        return state;
    }

    const qsizetype shown = std::min<qsizetype>(s.focus.size(), std::max<qint64>(settings.limit, 0));
    for (qsizetype i = 0; i < shown; ++i) {
        const WidgetSnapshot::FocusItem& item = s.focus[i];
        FocusRowState row;
        row.id = item.id;
        row.positionText = QString::number(i + 1);
        row.title = item.title.isEmpty() ? QStringLiteral("제목 없는 할일") : item.title;
        row.isPending = entry.pending.contains(item.id);
        row.nowText = rowNowText(entry, item.id);
        row.urgency = item.urgency.value_or(QString());
        // The last row of the whole list, not of the rows shown, has nowhere to go down.
        const bool movable = settings.showReorder && !row.isPending;
        row.showUp = movable && i != 0;
        row.showDown = movable && i != s.focusTotal - 1;
        state.rows.append(row);
    }
    if (const qint64 more = s.focusTotal - shown; more >= 1)
        state.overflowText = QStringLiteral("외 %1개").arg(more);
    if (s.notice && s.noticeUntil && entry.date < *s.noticeUntil)
        state.notice = *s.notice;
    return state;
}

TodayHeadlineState todayHeadlineState(const CorvelEntry& entry)
{
    const WidgetSnapshot& s = entry.snapshot;
    TodayHeadlineState state;
    state.showSampleTag = entry.isSample;
    if (s.totalMinutes == 0) {
        state.stateText = s.isPaused ? QStringLiteral("잠시 쉬는 중이에요") : QStringLiteral("아직 기록이 없어요");
        return state;
    }
    state.totalText = formatKoreanDuration(s.totalMinutes);
    state.captionText = s.isPaused ? QStringLiteral("잠시 쉬는 중이에요") : QStringLiteral("집중했어요");
    return state;
}

NowRowState nowRowState(const CorvelEntry& entry)
{
    const WidgetSnapshot& s = entry.snapshot;
    NowRowState state;
    if (s.now && entry.isFresh() && !s.isPaused) {
        state.kind = NowRowState::live;
        state.headline = s.now->headline;
        QStringList parts;
        if (!s.now->subtitle.isEmpty())
            parts << s.now->subtitle;
        const QString elapsed = elapsedText(*s.now, entry.date);
        if (!elapsed.isEmpty())
            parts << elapsed;
        state.detail = parts.join(QStringLiteral(" · "));
        state.colorHex = s.now->colorHex;
    } else if (!entry.isFresh() && !isEmptySnapshotTime(s.generatedAt)) {
        state.kind = NowRowState::stale;
        state.staleText = QLocale::system().toString(s.generatedAt.toLocalTime().time(), QLocale::ShortFormat)
            + QStringLiteral(" 기준");
    }
    return state;
}

ProjectColumnState projectColumnState(const CorvelEntry& entry, qint64 limit)
{
    const WidgetSnapshot& s = entry.snapshot;
    ProjectColumnState state;
    const qsizetype shown = std::min<qsizetype>(s.topProjects.size(), std::max<qint64>(limit, 0));
    qint64 sum = 0;
    for (qsizetype i = 0; i < shown; ++i)
        sum += s.topProjects[i].minutes;
    const qint64 denominator = std::max({sum, s.totalMinutes, qint64(1)});
    for (qsizetype i = 0; i < shown; ++i) {
        const WidgetSnapshot::ProjectTime& p = s.topProjects[i];
        state.rows.append({p.name, formatKoreanDuration(p.minutes), p.colorHex, double(p.minutes) / double(denominator)});
    }
    state.hasRemainder = !state.rows.isEmpty() && sum < denominator;
    return state;
}

} // namespace corvel
