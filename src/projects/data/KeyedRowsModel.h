#pragma once

#include <QAbstractListModel>
#include <QList>

namespace corvel {

// A list model that follows a keyed list row by row: rows that went away are removed, new ones
// inserted, moved ones moved and changed ones reported, never reset, so delegates (a dragged
// card among them) keep their state.
class KeyedRowsModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

protected:
    template <typename Row, typename KeyOf>
    void syncRows(QList<Row>& rows, const QList<Row>& target, KeyOf keyOf)
    {
        QList<decltype(keyOf(target.front()))> wanted;
        for (const Row& row : target)
            wanted.append(keyOf(row));
        for (qsizetype i = rows.size() - 1; i >= 0; --i) {
            if (!wanted.contains(keyOf(rows[i]))) {
                beginRemoveRows({}, int(i), int(i));
                rows.removeAt(i);
                endRemoveRows();
            }
        }
        for (qsizetype i = 0; i < target.size(); ++i) {
            qsizetype at = -1;
            for (qsizetype j = i; j < rows.size(); ++j) {
                if (keyOf(rows[j]) == wanted[i]) {
                    at = j;
                    break;
                }
            }
            if (at < 0) {
                beginInsertRows({}, int(i), int(i));
                rows.insert(i, target[i]);
                endInsertRows();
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
