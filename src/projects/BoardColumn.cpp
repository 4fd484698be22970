#include "projects/BoardColumn.h"

#include "core/TextOrder.h"

#include <algorithm>

namespace corvel {

namespace {

const QString kRestMarker = QStringLiteral("휴식");
const QString kParkedId = QStringLiteral("parked");
const QString kPriorityPrefix = QStringLiteral("priority:");

} // namespace

QString BoardColumn::Kind::id() const
{
    return parked ? kParkedId : kPriorityPrefix + toWire(priority);
}

std::optional<BoardColumn::Kind> BoardColumn::Kind::fromId(QStringView id)
{
    if (id == kParkedId)
        return parkedColumn();
    if (!id.startsWith(kPriorityPrefix))
        return std::nullopt;
    const std::optional<ProjectPriority> priority = projectPriorityFromWire(id.mid(kPriorityPrefix.size()));
    if (!priority)
        return std::nullopt;
    return of(*priority);
}

qint64 BoardColumn::trackedMinutes() const
{
    qint64 total = 0;
    for (const BoardProject& project : projects) {
        if (project.tracked)
            total += project.totalWeekMinutes();
    }
    return total;
}

QList<BoardColumn> BoardColumn::columns(const QList<BoardProject>& projects, const QDateTime& now,
                                        const QTimeZone& zone)
{
    QList<BoardColumn> result;
    for (ProjectPriority priority : allProjectPriorities)
        result.append(BoardColumn{Kind::of(priority), priorityTitle(priority), {}});
    result.append(BoardColumn{Kind::parkedColumn(), QStringLiteral("멈췄거나 그만둔 것"), {}});

    for (const BoardProject& project : projects) {
        if (project.name.contains(kRestMarker))
            continue;
        if (project.isParked()) {
            result[3].projects.append(project);
            continue;
        }
        result[qsizetype(project.priority)].projects.append(project);
    }

    for (qsizetype i = 0; i < 3; ++i) {
        QList<BoardProject>& column = result[i].projects;
        // Staleness computed once per project, carried through the sort with it.
        QList<std::pair<bool, BoardProject>> keyed;
        keyed.reserve(column.size());
        for (const BoardProject& project : column)
            keyed.append({project.isStale(now, zone), project});
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
            if (a.first != b.first)
                return !a.first;
            if (a.second.sortOrder != b.second.sortOrder)
                return a.second.sortOrder < b.second.sortOrder;
            return canonicalLess(a.second.name, b.second.name);
        });
        for (qsizetype k = 0; k < keyed.size(); ++k)
            column[k] = keyed[k].second;
    }

    std::stable_sort(result[3].projects.begin(), result[3].projects.end(),
                     [](const BoardProject& a, const BoardProject& b) {
                         if (!a.revisitOn || !b.revisitOn)
                             return a.revisitOn.has_value() && !b.revisitOn.has_value();
                         return *a.revisitOn < *b.revisitOn;
                     });
    return result;
}

QList<QUuid> reorderedIDs(const QList<BoardProject>& column, const QUuid& id, qsizetype index)
{
    QList<QUuid> ids;
    ids.reserve(column.size() + 1);
    for (const BoardProject& project : column)
        ids.append(project.id);
    const qsizetype current = ids.indexOf(id);
    if (current >= 0) {
        ids.removeAt(current);
        if (current < index)
            --index;
    }
    ids.insert(std::clamp<qsizetype>(index, 0, ids.size()), id);
    return ids;
}

} // namespace corvel
