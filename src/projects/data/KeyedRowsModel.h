#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QSet>

namespace corvel {

// A list model that follows a keyed list row by row: rows that went away are removed, new ones
// inserted, moved ones moved and changed ones reported, never reset, so delegates (a dragged
// card among them) keep their state. Neighbouring rows that come or go together are one insert or
// one remove, so a first fill of a thousand rows is one change for the view, not a thousand.
class KeyedRowsModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

protected:
    template <typename Row, typename KeyOf>
    void syncRows(QList<Row>& rows, const QList<Row>& target, KeyOf keyOf)
    {
        using Key = decltype(keyOf(target.front()));
        QList<Key> wanted;
        wanted.reserve(target.size());
        for (const Row& row : target)
            wanted.append(keyOf(row));
        const QSet<Key> wantedSet(wanted.begin(), wanted.end());
        for (qsizetype last = rows.size() - 1; last >= 0; --last) {
            if (wantedSet.contains(keyOf(rows[last]))) continue;
            qsizetype first = last;
            while (first > 0 && !wantedSet.contains(keyOf(rows[first - 1])))
                --first;
            beginRemoveRows({}, int(first), int(last));
            rows.remove(first, last - first + 1);
            endRemoveRows();
            last = first;
        }
        QSet<Key> present;
        for (const Row& row : rows)
            present.insert(keyOf(row));
        for (qsizetype i = 0; i < target.size(); ++i) {
            qsizetype at = -1;
            if (i < rows.size() && keyOf(rows[i]) == wanted[i]) {
                at = i;
            } else if (present.contains(wanted[i])) {
                for (qsizetype j = i + 1; j < rows.size(); ++j) {
                    if (keyOf(rows[j]) == wanted[i]) {
                        at = j;
                        break;
                    }
                }
            }
            if (at < 0) {
                qsizetype end = i + 1;
                while (end < target.size() && !present.contains(wanted[end]))
                    ++end;
                beginInsertRows({}, int(i), int(end - 1));
                rows = rows.first(i) + target.sliced(i, end - i) + rows.sliced(i);
                endInsertRows();
                i = end - 1;
                continue;
            }
            if (at != i) {
                beginMoveRows({}, int(at), int(at), {}, int(i));
                rows.move(at, i);
                endMoveRows();
            }
            if (!(rows[i] == target[i])) {
                rows[i] = target[i];
                Q_EMIT dataChanged(index(int(i)), index(int(i)));
            }
        }
    }
};

} // namespace corvel
