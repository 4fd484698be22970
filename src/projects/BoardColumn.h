#pragma once

#include "projects/BoardProject.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <QUuid>

namespace corvel {

// One column of the project board: a priority column of go projects, or the parked column.
struct BoardColumn {
    struct Kind {
        bool parked = false;
        ProjectPriority priority = ProjectPriority::Focus; // meaningless when parked

        static Kind parkedColumn() { return Kind{true, ProjectPriority::Focus}; }
        static Kind of(ProjectPriority priority) { return Kind{false, priority}; }

        bool operator==(const Kind& other) const
        {
            return parked == other.parked && (parked || priority == other.priority);
        }
        // "priority:focus" … or "parked".
        QString id() const;
        // Reads what id() writes.
        static std::optional<Kind> fromId(QStringView id);
    };

    Kind kind;
    QString title;
    QList<BoardProject> projects;

    bool operator==(const BoardColumn&) const = default;

    QString id() const { return kind.id(); }
    // Every weekly total of the tracked projects.
    qint64 trackedMinutes() const;

    // Focus, normal, later and parked, always all four. Projects named with "휴식" are left
    // out; days and staleness are counted in `zone`.
    static QList<BoardColumn> columns(const QList<BoardProject>& projects, const QDateTime& now,
                                      const QTimeZone& zone);
};

// A column's ids after `id` is dropped at `index` (counted in the column before the move):
// it lands just before the project that stood there, or last; indices out of range are clamped.
QList<QUuid> reorderedIDs(const QList<BoardProject>& column, const QUuid& id, qsizetype index);

} // namespace corvel
