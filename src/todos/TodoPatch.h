#pragma once

#include "todos/Todo.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace corvel {

// One small write per kind of change: each names exactly the columns it changes; a null clears
// a column, a missing key leaves it alone.
struct TodoPatch {
    struct Completed {
        bool isCompleted = false;
        bool operator==(const Completed&) const = default;
        QJsonObject toJson() const;
    };
    struct Urgency {
        std::optional<TodoUrgency> urgency; // none clears
        bool operator==(const Urgency&) const = default;
        QJsonObject toJson() const;
    };
    struct DueDate {
        std::optional<QDateTime> dueDate; // none clears
        bool operator==(const DueDate&) const = default;
        QJsonObject toJson() const;
    };
    struct Active {
        bool isActive = false;
        bool clearCategory = false;
        std::optional<double> position;
        bool operator==(const Active&) const = default;
        QJsonObject toJson() const;
    };
    struct Position {
        double position = 0;
        bool operator==(const Position&) const = default;
        QJsonObject toJson() const;
    };
    struct Status {
        QString status;
        QDateTime changedAt;
        bool operator==(const Status&) const = default;
        QJsonObject toJson() const;
    };
    struct Category {
        std::optional<QString> category; // none clears
        bool operator==(const Category&) const = default;
        QJsonObject toJson() const;
    };
};

} // namespace corvel
