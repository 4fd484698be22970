#pragma once

#include "projects/BoardProject.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>

namespace corvel {

// The board as it stood when a review finished; saved with the review.
struct ProjectReviewSnapshot {
    struct Entry {
        QString stage;
        std::optional<QString> goalId;
        qint64 sortOrder = 0;
        qint64 minutes28d = 0;

        bool operator==(const Entry&) const = default;

        // "goal_id" is left out, not null, when there is no goal.
        QJsonObject toJson() const;
        static std::optional<Entry> fromJson(const QJsonObject& object);
    };

    // Goal ids in the board's goal order.
    QList<QString> goals;
    // Keyed by project id text.
    QMap<QString, Entry> projects;

    bool operator==(const ProjectReviewSnapshot&) const = default;

    QJsonObject toJson() const;
    static std::optional<ProjectReviewSnapshot> fromJson(const QJsonObject& object);

    // Ids as upper-case text; minutes over all four weeks, tracked or not.
    static ProjectReviewSnapshot capture(const QList<QUuid>& goalIds, const QList<BoardProject>& projects);
};

} // namespace corvel
