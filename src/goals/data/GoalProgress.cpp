#include "goals/data/GoalProgress.h"

#include "backend/DateHelpers.h"
#include "record/data/PacingSnapshot.h"

#include <QLocale>

#include <cmath>

namespace corvel {

QString toWire(GoalMonthStatus status)
{
    switch (status) {
    case GoalMonthStatus::Complete: return QStringLiteral("complete");
    case GoalMonthStatus::Partial: return QStringLiteral("partial");
    case GoalMonthStatus::Failed: return QStringLiteral("failed");
    case GoalMonthStatus::Pending: return QStringLiteral("pending");
    }
    return {};
}

std::optional<GoalMonthStatus> goalMonthStatusFromWire(QStringView text)
{
    for (GoalMonthStatus s : allGoalMonthStatuses())
        if (text == toWire(s)) return s;
    return std::nullopt;
}

const QList<GoalMonthStatus>& allGoalMonthStatuses()
{
    static const QList<GoalMonthStatus> all{GoalMonthStatus::Complete, GoalMonthStatus::Partial,
                                            GoalMonthStatus::Failed, GoalMonthStatus::Pending};
    return all;
}

GoalProgress GoalProgress::make(const QString& type, std::optional<double> percentage,
                                const std::optional<QList<std::optional<QString>>>& monthlyStatus,
                                const std::optional<QList<std::optional<double>>>& monthlyProgress,
                                std::optional<double> targetValue, std::optional<QString> targetUnit)
{
    GoalProgress p;
    p.kind = type == u"percentage" ? Kind::Percentage : type == u"monthly" ? Kind::Monthly : Kind::Unsupported;
    const QList<std::optional<QString>> statuses = monthlyStatus.value_or(QList<std::optional<QString>>{});
    for (const auto& text : statuses) {
        if (p.monthStatuses.size() == 12) break;
        p.monthStatuses << (text ? goalMonthStatusFromWire(*text).value_or(GoalMonthStatus::Pending)
                                 : GoalMonthStatus::Pending);
    }
    while (p.monthStatuses.size() < 12) p.monthStatuses << GoalMonthStatus::Pending;
    p.hasMonthlyStatusRecord = !statuses.isEmpty();
    if (monthlyProgress) {
        for (qsizetype i = 0; i < monthlyProgress->size() && i <= 11; ++i)
            if (const auto& v = monthlyProgress->at(i)) p.progressByMonth.insert(int(i) + 1, *v);
    }
    p.percentage = percentage;
    p.targetValue = targetValue;
    p.targetUnit = std::move(targetUnit);
    return p;
}

bool GoalProgress::isComplete() const
{
    switch (kind) {
    case Kind::Percentage: return percentage && *percentage >= 100;
    case Kind::Monthly:
        return hasMonthlyStatusRecord
               && std::all_of(monthStatuses.begin(), monthStatuses.end(),
                              [](GoalMonthStatus s) { return s == GoalMonthStatus::Complete; });
    case Kind::Unsupported: return false;
    }
    return false;
}

std::optional<int> GoalProgress::lastRecordedMonth() const
{
    switch (kind) {
    case Kind::Percentage:
        for (int m = 12; m >= 1; --m) {
            const auto it = progressByMonth.constFind(m);
            if (it != progressByMonth.constEnd() && *it > 0) return m;
        }
        return std::nullopt;
    case Kind::Monthly:
        if (!hasMonthlyStatusRecord) return std::nullopt;
        for (int m = 12; m >= 1; --m)
            if (monthStatuses[m - 1] != GoalMonthStatus::Pending) return m;
        return std::nullopt;
    case Kind::Unsupported: return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QString> GoalProgress::summaryText() const
{
    switch (kind) {
    case Kind::Monthly: {
        if (!hasMonthlyStatusRecord) return std::nullopt;
        const auto complete = std::count(monthStatuses.begin(), monthStatuses.end(), GoalMonthStatus::Complete);
        return QStringLiteral("%1/12").arg(complete);
    }
    case Kind::Unsupported: return std::nullopt;
    case Kind::Percentage: break;
    }
    // A cell that spells NaN or infinity measured nothing: it is left out rather than shown as "nan%".
    const auto measured = [](std::optional<double> v) { return v && std::isfinite(*v) ? v : std::nullopt; };
    const std::optional<double> target = measured(targetValue);
    std::optional<QString> count;
    if (target && targetUnit) {
        // Before the first record the count starts at nothing done: "0 / 12권", not a bare "0%".
        const auto month = lastRecordedMonth();
        const double done = month ? progressByMonth.value(*month) : 0.0;
        count = goalNumberText(done) + QStringLiteral(" / ") + goalNumberText(*target) + *targetUnit;
    }
    const std::optional<double> percentage = measured(this->percentage);
    if (!percentage) return count;
    const QString part = goalNumberText(*percentage) + QLatin1Char('%');
    if (!count) return part;
    return *count + QStringLiteral(" (") + part + QLatin1Char(')');
}

std::optional<QString> GoalProgress::recordedThroughText() const
{
    const auto month = lastRecordedMonth();
    if (!month) return std::nullopt;
    return QString::number(*month) + QStringLiteral("월까지 기록했어요");
}

namespace {

const QLocale& koreanLocale()
{
    static const QLocale locale(QStringLiteral("ko_KR"));
    return locale;
}

// Half away from zero, as the texts' own rounding is.
double roundHalfAway(double v)
{
    return std::round(v);
}

} // namespace

QString goalNumberText(double value)
{
    const QLocale& locale = koreanLocale();
    if (value == roundHalfAway(value) && std::abs(value) < 1e15) return locale.toString(qint64(value));
    if (!std::isfinite(value)) return locale.toString(value);
    // Two fraction digits rounded half to even on the scaled value; past 1e13 a double holds no
    // hundredths any more, so the whole part alone is written.
    const double magnitude = std::abs(value);
    if (magnitude >= 1e13) return locale.toString(value, 'f', 0);
    const auto hundredths = qint64(std::nearbyint(magnitude * 100)); // the default mode rounds to even
    const qint64 whole = hundredths / 100;
    const qint64 fraction = hundredths % 100;
    QString text = locale.toString(whole);
    if (fraction != 0) {
        QString digits = QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'));
        if (digits.endsWith(QLatin1Char('0'))) digits.chop(1);
        text += locale.decimalPoint() + digits;
    }
    if (value < 0 && hundredths != 0) text.prepend(locale.negativeSign());
    return text;
}

std::optional<QString> weeklyPaceText(const std::optional<PacingSnapshot>& snapshot)
{
    if (!snapshot || snapshot->confidence != u"ok" || !snapshot->actualWeeklyMin) return std::nullopt;
    QString text = QStringLiteral("이번 주 ") + formatKoreanDuration(*snapshot->actualWeeklyMin);
    if (snapshot->requiredWeeklyMin && *snapshot->requiredWeeklyMin >= 1)
        text += QStringLiteral(" / 필요 ") + formatKoreanDuration(*snapshot->requiredWeeklyMin);
    return text;
}

std::optional<QString> paceReasonText(const std::optional<PacingSnapshot>& snapshot, const QString& goalTitle)
{
    if (!snapshot) return std::nullopt;
    const QString reason = snapshot->reasonLine.trimmed();
    if (reason.isEmpty() || reason == goalTitle.trimmed()) return std::nullopt;
    return reason;
}

QString deadlineCountdownText(qint64 n)
{
    if (n < 0) return QStringLiteral("마감 지남");
    if (n == 0) return QStringLiteral("오늘 마감");
    if (n == 1) return QStringLiteral("내일 마감");
    if (n <= 13) return QString::number(n) + QStringLiteral("일 남음");
    if (n <= 59) return QString::number(qint64(roundHalfAway(double(n) / 7))) + QStringLiteral("주 남음");
    return QString::number(qint64(roundHalfAway(double(n) / 30))) + QStringLiteral("개월 남음");
}

std::optional<QString> goalTodoCountText(qint64 count)
{
    if (count <= 0) return std::nullopt;
    return QStringLiteral("이 목표의 할일 %1개").arg(count);
}

} // namespace corvel
