#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>
#include <QTimeZone>
#include <QUuid>

#include <array>
#include <optional>

namespace corvel {

// A go project sits in a priority column; hold and drop share the parked column.
enum class ProjectStage { Go, Hold, Drop };
inline constexpr std::array<ProjectStage, 3> allProjectStages{ProjectStage::Go, ProjectStage::Hold,
                                                              ProjectStage::Drop};
QString toWire(ProjectStage stage);
std::optional<ProjectStage> projectStageFromWire(QStringView text);

enum class ProjectPriority { Focus, Normal, Later };
inline constexpr std::array<ProjectPriority, 3> allProjectPriorities{
    ProjectPriority::Focus, ProjectPriority::Normal, ProjectPriority::Later};
QString toWire(ProjectPriority priority);
std::optional<ProjectPriority> projectPriorityFromWire(QStringView text);
// The column header: "집중", "보통", "나중에".
QString priorityTitle(ProjectPriority priority);

// One recent work episode of a project.
struct BoardWork {
    QUuid id;
    QString name;
    std::optional<QDateTime> day;
    qint64 minutes = 0;

    bool operator==(const BoardWork&) const = default;
};

// A project as the board sees it.
struct BoardProject {
    QUuid id;
    QString name;
    QString colorHex;
    std::optional<QUuid> goalId;
    ProjectStage stage = ProjectStage::Go;
    ProjectPriority priority = ProjectPriority::Normal;
    qint64 sortOrder = 0;
    std::optional<QDateTime> revisitOn;
    bool tracked = true;
    std::optional<QString> kpiNote;
    std::optional<QString> memo;
    std::optional<QDateTime> createdAt;
    // Oldest week first; normally four entries, the last being the current week.
    QList<qint64> weekMinutes;
    // Newest first.
    QList<BoardWork> recentWork;
    std::optional<QDateTime> lastActiveOn;
    std::optional<QString> lastHanilName;

    bool operator==(const BoardProject&) const = default;

    bool isParked() const { return stage != ProjectStage::Go; }
    // Sum of every weekly total, whether tracked or not.
    qint64 totalWeekMinutes() const;
    // Tracked, and at least 28 calendar days in `zone` since its last active day.
    bool isStale(const QDateTime& now, const QTimeZone& zone) const;
    // "4주 …" with the two-week trend; none when untracked.
    std::optional<QString> trendCaption() const;
};

// "오늘", "어제", "n일 전" up to 29 days ago, else the Korean "M월 d일".
QString relativeDayLabel(const QDateTime& date, const QDateTime& now, const QTimeZone& zone);
// The same for a calendar day counted to `today`, both plain dates.
QString relativeDayLabel(const QDate& day, const QDate& today);
// A stored day (a Korean day key, read as 00:00 UTC or as 00:00 in Korea) against today in
// Korea: the calendar every date on the page is written in, whatever the computer's zone.
QString storedDayLabel(const QDateTime& storedDay, const QDateTime& now);

} // namespace corvel
