#pragma once

#include "projects/BoardColumnModel.h"
#include "projects/GoalRailModel.h"
#include "projects/ProjectBoardViewModel.h"

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QStringList>
#include <QVariantMap>

#include <array>

namespace corvel {



// The board view's face of the board model: the four columns (built by BoardColumn::columns
// with the model's clock and zone) with their cards, the goal rail, and the drops and card
// controls forwarded to the model. It decides nothing the model owns and never waits for it.
class ProjectBoardPresenter : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made with its board model")
    Q_PROPERTY(ProjectBoardViewModel* board READ board CONSTANT)
    Q_PROPERTY(GoalRailModel* rail READ rail CONSTANT)
    Q_PROPERTY(bool hasGoals READ hasGoals NOTIFY goalsChanged)
    Q_PROPERTY(QStringList goalIds READ goalIds NOTIFY goalsChanged)
    Q_PROPERTY(QStringList goalTitles READ goalTitles NOTIFY goalsChanged)
    Q_PROPERTY(bool isReviewing READ isReviewing NOTIFY reviewingChanged)

public:
    // The rows are the four columns, role "column".
    enum Role { ColumnRole = Qt::UserRole + 1 };

    explicit ProjectBoardPresenter(ProjectBoardViewModel& board, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    ProjectBoardViewModel* board() const { return m_board; }
    BoardColumnModel* column(qsizetype index) const { return m_columns[std::size_t(index)]; }
    GoalRailModel* rail() { return &m_rail; }
    bool hasGoals() const;
    QStringList goalIds() const;
    QStringList goalTitles() const;
    bool isReviewing() const;

    // Rebuilds every column and the rail from the model; called on each of its changes.
    void refresh();

    // Accepts a drop of dragged texts at once when one of them is a project id; the model acts later.
    Q_INVOKABLE bool dropOnColumn(const QString& columnId, const QStringList& texts, int index, bool onColumn);
    // An empty goal id is the unlinking row.
    Q_INVOKABLE bool dropOnGoal(const QString& goalId, const QStringList& texts);

    Q_INVOKABLE void select(const QString& projectId);
    Q_INVOKABLE void toggleExpanded(const QString& projectId);
    Q_INVOKABLE void toggleChecked(const QString& projectId);
    Q_INVOKABLE void setGoal(const QString& projectId, const QString& goalId);
    Q_INVOKABLE void setStage(const QString& projectId, int stageIndex);
    Q_INVOKABLE void setTracked(const QString& projectId, bool tracked);
    // The picked Korean calendar day, stored as 00:00 of it in Korea: the day the card and the
    // backend both read.
    Q_INVOKABLE void pickRevisitDay(const QString& projectId, int year, int month, int day);
    // Today as a Korean calendar day, for the day picker.
    Q_INVOKABLE QVariantMap today() const;
    Q_INVOKABLE QString goalTitleAt(int index) const;

Q_SIGNALS:
    void goalsChanged();
    void reviewingChanged();

private:
    QPointer<ProjectBoardViewModel> m_board;
    std::array<BoardColumnModel*, 4> m_columns{};
    GoalRailModel m_rail;
};

} // namespace corvel
