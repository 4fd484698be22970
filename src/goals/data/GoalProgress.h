#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringView>

#include <optional>

namespace corvel {

struct PacingSnapshot;

// One month of a monthly goal.
enum class GoalMonthStatus { Complete, Partial, Failed, Pending };

QString toWire(GoalMonthStatus status);
// Exact, case-sensitive.
std::optional<GoalMonthStatus> goalMonthStatusFromWire(QStringView text);
const QList<GoalMonthStatus>& allGoalMonthStatuses();

// How far a goal has come: a percentage (with monthly counts toward a target) or twelve month
// statuses. Every field is filled whatever the kind; the kind decides which ones count.
struct GoalProgress {
    enum class Kind { Percentage, Monthly, Unsupported };

    Kind kind = Kind::Unsupported;
    QList<GoalMonthStatus> monthStatuses; // always 12, January first
    bool hasMonthlyStatusRecord = false;
    QMap<int, double> progressByMonth; // month 1–12 → value
    std::optional<double> percentage;
    std::optional<double> targetValue;
    std::optional<QString> targetUnit; // never empty

    bool operator==(const GoalProgress&) const = default;

    // From a goal row's cells: the type text, the percentage, the month statuses and month
    // values as read (an entry without a value is none), the target and its unit.
    static GoalProgress make(const QString& type, std::optional<double> percentage,
                             const std::optional<QList<std::optional<QString>>>& monthlyStatus,
                             const std::optional<QList<std::optional<double>>>& monthlyProgress,
                             std::optional<double> targetValue, std::optional<QString> targetUnit);

    bool isComplete() const;
    std::optional<int> lastRecordedMonth() const;
    // 4/12, 3 / 10권 (30%), 30%, 3 / 10권 or none.
    std::optional<QString> summaryText() const;
    // "3월까지 기록했어요" or none.
    std::optional<QString> recordedThroughText() const;
};

// Whole values grouped (1,234); fractions to at most two digits, rounded half to even, without
// trailing zeros (2.5, 3.14, 0.12).
QString goalNumberText(double value);
// "이번 주 1시간 30분 / 필요 3시간" from a confident snapshot; none otherwise.
std::optional<QString> weeklyPaceText(const std::optional<PacingSnapshot>& snapshot);
// The snapshot's reason, trimmed; none when empty or the goal's title again.
std::optional<QString> paceReasonText(const std::optional<PacingSnapshot>& snapshot, const QString& goalTitle);
// "마감 지남", "오늘 마감", "내일 마감", "5일 남음", "2주 남음", "3개월 남음".
QString deadlineCountdownText(qint64 remainingDays);
// "이 목표의 할일 3개"; none below 1.
std::optional<QString> goalTodoCountText(qint64 count);

} // namespace corvel
