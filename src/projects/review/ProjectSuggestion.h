#pragma once

#include "hanil/HanilSuggestion.h"
#include "projects/BoardProject.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>
#include <QTimeZone>
#include <QUuid>

#include <optional>

namespace corvel {

// One proposal of a project review. Its id keys the declined store, so it stays the same across
// reviews while the same projects qualify for the same kind.
struct ProjectSuggestion {
    enum class Kind { LinkGoal, Lower, Raise, MakeTime, Drop, NextWork, NewProject };

    QString id;
    Kind kind = Kind::LinkGoal;
    QList<BoardProject> projects;
    QString title;
    QString reason;
    std::optional<QString> gain;
    std::optional<QUuid> hanilSuggestionId;
    // A new project's proposed name.
    QString newProjectName;

    bool operator==(const ProjectSuggestion&) const = default;

    // At most three proposals, in the order they were admitted: drop, lower, raise, linkGoal,
    // makeTime, newProject. Days are counted in `zone`.
    static QList<ProjectSuggestion> buildAll(const QList<BoardProject>& projects,
                                             const QList<HanilSuggestion>& hanilSuggestions, const QDateTime& now,
                                             const QTimeZone& zone);
    // Admits the suggestion unless the list is full or one of its projects is used already.
    static bool appendIfRoom(const ProjectSuggestion& suggestion, QList<ProjectSuggestion>& list, QSet<QUuid>& used);
    // Calendar days since the last active day of a tracked project; 0 otherwise.
    static int idleDays(const BoardProject& project, const QDateTime& now, const QTimeZone& zone);
    // Stable: most idle first.
    static QList<BoardProject> sortByIdleDays(QList<BoardProject> projects, const QDateTime& now,
                                              const QTimeZone& zone);
    // Stable: largest four-week total first.
    static QList<BoardProject> sortByFourWeekTotal(QList<BoardProject> projects);
};

QString toWire(ProjectSuggestion::Kind kind);
std::optional<ProjectSuggestion::Kind> projectSuggestionKindFromWire(QStringView text);

} // namespace corvel
