#pragma once

#include "projects/BoardColumn.h"
#include "projects/data/KeyedRowsModel.h"
#include "projects/ProjectCardValues.h"

#include <QQmlEngine>

namespace corvel {

// One board column for QML: its header values and its cards keyed by project id.
class BoardColumnModel : public KeyedRowsModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the board presenter")
    Q_PROPERTY(QString columnId READ columnId CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool isFocus READ isFocus CONSTANT)
    Q_PROPERTY(bool isParked READ isParked CONSTANT)
    Q_PROPERTY(QString emptyHint READ emptyHint CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY headerChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY headerChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY headerChanged)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY headerChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        ColorRole,
        GoalTitleRole,
        ShowsGoalMenuRole,
        RevisitDueRole,
        TrendCaptionRole,
        WorkDaysRole,
        WorkNamesRole,
        WorkDurationsRole,
        MoreTextRole,
        ShowsUntrackedNoteRole,
        ParkedRole,
        ParkedLineRole,
        SelectedRole,
        CheckedRole,
        ExpandedRole,
        CardOpacityRole,
        StageIndexRole,
        RevisitDayTextRole,
        RevisitYearRole,
        RevisitMonthRole,
        RevisitDayRole,
        TrackedRole,
        AccessibleTextRole,
    };
    Q_ENUM(Role)

    BoardColumnModel(BoardColumn::Kind kind, QString title, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const BoardColumn::Kind& kind() const { return m_kind; }
    QString columnId() const { return m_kind.id(); }
    QString title() const { return m_title; }
    bool isFocus() const { return !m_kind.parked && m_kind.priority == ProjectPriority::Focus; }
    bool isParked() const { return m_kind.parked; }
    QString emptyHint() const;
    int count() const { return int(m_cards.size()); }
    // "프로젝트 n개" in priority columns, "n개" in the parked one.
    QString countText() const;
    // The tracked total of a priority column, empty below a minute and in the parked column.
    QString totalText() const { return m_totalText; }
    QString accessibleName() const;
    const QList<ProjectCardValues>& cards() const { return m_cards; }

    void update(const QList<ProjectCardValues>& cards, qint64 trackedMinutes);

Q_SIGNALS:
    void headerChanged();

private:
    BoardColumn::Kind m_kind;
    QString m_title;
    QList<ProjectCardValues> m_cards;
    QString m_totalText;
};

} // namespace corvel
