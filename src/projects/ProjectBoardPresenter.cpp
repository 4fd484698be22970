#include "projects/ProjectBoardPresenter.h"

#include "backend/DateHelpers.h"
#include "core/Clock.h"
#include "core/Task.h"
#include "core/UuidText.h"
#include "projects/BoardDrop.h"
#include "projects/GoalColor.h"
#include "projects/ProjectBoardViewModel.h"

namespace corvel {

ProjectBoardPresenter::ProjectBoardPresenter(ProjectBoardViewModel& board, QObject* parent)
    : QAbstractListModel(parent)
    , m_board(&board)
    , m_rail(this)
{
    for (qsizetype i = 0; i < 3; ++i) {
        const ProjectPriority priority = allProjectPriorities[std::size_t(i)];
        m_columns[std::size_t(i)] = new BoardColumnModel(BoardColumn::Kind::of(priority), priorityTitle(priority), this);
    }
    m_columns[3] = new BoardColumnModel(BoardColumn::Kind::parkedColumn(), QStringLiteral("멈췄거나 그만둔 것"), this);

    for (auto signal : {&ProjectBoardViewModel::stateChanged, &ProjectBoardViewModel::checkedChanged,
                        &ProjectBoardViewModel::expandedChanged, &ProjectBoardViewModel::selectedProjectIdChanged}) {
        connect(&board, signal, this, &ProjectBoardPresenter::refresh);
    }
    connect(&board, &ProjectBoardViewModel::goalsChanged, this, [this] {
        refresh();
        Q_EMIT goalsChanged();
    });
    connect(&board, &ProjectBoardViewModel::reviewStartedAtChanged, this, &ProjectBoardPresenter::reviewingChanged);
    refresh();
}

int ProjectBoardPresenter::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ProjectBoardPresenter::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_columns.size()) || role != ColumnRole)
        return {};
    return QVariant::fromValue<QObject*>(m_columns[std::size_t(index.row())]);
}

QHash<int, QByteArray> ProjectBoardPresenter::roleNames() const
{
    return {{ColumnRole, "column"}};
}

bool ProjectBoardPresenter::hasGoals() const
{
    return m_board && !m_board->goals().isEmpty();
}

QStringList ProjectBoardPresenter::goalIds() const
{
    QStringList ids;
    if (m_board) {
        for (const auto& goal : m_board->goals())
            ids << canonicalUuidText(goal.id);
    }
    return ids;
}

QStringList ProjectBoardPresenter::goalTitles() const
{
    QStringList titles;
    if (m_board) {
        for (const auto& goal : m_board->goals())
            titles << goal.title;
    }
    return titles;
}

QString ProjectBoardPresenter::goalTitleAt(int index) const
{
    const QStringList titles = goalTitles();
    return index >= 0 && index < titles.size() ? titles[index] : QString();
}

bool ProjectBoardPresenter::isReviewing() const
{
    return m_board && m_board->isReviewing();
}

void ProjectBoardPresenter::refresh()
{
    if (!m_board)
        return;
    const ProjectBoardViewModel& board = *m_board;
    const QList<BoardProject> projects = board.state().value() ? *board.state().value() : QList<BoardProject>();
    const QList<BoardColumn> columns = BoardColumn::columns(projects, board.clock().now(), board.localDay().zone());
    for (qsizetype i = 0; i < columns.size(); ++i) {
        QList<ProjectCardValues> cards;
        for (const BoardProject& project : columns[i].projects)
            cards << ProjectCardValues::of(project, board);
        m_columns[std::size_t(i)]->update(cards, columns[i].trackedMinutes());
    }

    QList<GoalRailModel::Row> rows;
    const auto rowFor = [&](const std::optional<QUuid>& goalId, const QString& title, const QColor& color) {
        const int count = board.projectCount(goalId);
        const qint64 minutes = board.goalMinutes(goalId);
        const QString countText = QStringLiteral("프로젝트 ") + QString::number(count) + QStringLiteral("개");
        return GoalRailModel::Row{goalId ? canonicalUuidText(*goalId) : QString(), title, color, countText,
                                  minutes >= 1 ? formatKoreanDuration(minutes) : QString(),
                                  title + QStringLiteral(", ") + countText};
    };
    const auto& goals = board.goals();
    for (qsizetype i = 0; i < goals.size(); ++i)
        rows << rowFor(goals[i].id, goals[i].title, goalColor(i));
    if (!goals.isEmpty())
        rows << rowFor(std::nullopt, QStringLiteral("이어진 목표 없음"), goalColor(std::nullopt));
    m_rail.update(rows);
}

bool ProjectBoardPresenter::dropOnColumn(const QString& columnId, const QStringList& texts, int index, bool onColumn)
{
    if (!m_board)
        return false;
    const BoardColumnModel* target = nullptr;
    for (const BoardColumnModel* column : m_columns) {
        if (column->columnId() == columnId)
            target = column;
    }
    if (!target)
        return false;
    BoardColumn column{target->kind(), target->title(), {}};
    for (const ProjectCardValues& card : target->cards()) {
        BoardProject project;
        project.id = *parseUuidText(card.id);
        column.projects << project;
    }
    const BoardDrop drop = BoardDrop::decide(texts, column, index, onColumn);
    switch (drop.action) {
    case BoardDrop::Action::Refuse:
        return false;
    case BoardDrop::Action::Reorder:
        spawn(m_board->reorderProject(drop.projectId, drop.position.value_or(0)));
        return true;
    case BoardDrop::Action::Move:
        spawn(m_board->moveProject(drop.projectId, drop.kind, drop.position));
        return true;
    }
    return false;
}

bool ProjectBoardPresenter::dropOnGoal(const QString& goalId, const QStringList& texts)
{
    if (!m_board)
        return false;
    for (const QString& text : texts) {
        if (const std::optional<QUuid> projectId = parseUuidText(text)) {
            spawn(m_board->setGoal(parseUuidText(goalId), *projectId));
            return true;
        }
    }
    return false;
}

void ProjectBoardPresenter::select(const QString& projectId)
{
    if (m_board && parseUuidText(projectId))
        m_board->setSelectedProjectId(parseUuidText(projectId));
}

void ProjectBoardPresenter::toggleExpanded(const QString& projectId)
{
    const std::optional<QUuid> id = parseUuidText(projectId);
    if (!m_board || !id)
        return;
    QSet<QUuid> expanded = m_board->expanded();
    if (!expanded.remove(*id))
        expanded.insert(*id);
    m_board->setExpanded(expanded);
}

void ProjectBoardPresenter::toggleChecked(const QString& projectId)
{
    if (m_board)
        m_board->toggleChecked(projectId);
}

void ProjectBoardPresenter::setGoal(const QString& projectId, const QString& goalId)
{
    if (m_board)
        m_board->requestSetGoal(goalId, projectId);
}

void ProjectBoardPresenter::setStage(const QString& projectId, int stageIndex)
{
    if (m_board && stageIndex >= 0 && stageIndex < 3)
        m_board->requestSetStage(toWire(allProjectStages[std::size_t(stageIndex)]), projectId);
}

void ProjectBoardPresenter::setTracked(const QString& projectId, bool tracked)
{
    if (m_board)
        m_board->requestSetTracked(tracked, projectId);
}

} // namespace corvel

namespace corvel {

void ProjectBoardPresenter::pickRevisitDay(const QString& projectId, int year, int month, int day)
{
    const std::optional<QUuid> id = parseUuidText(projectId);
    const QDate picked(year, month, day);
    if (!m_board || !id || !picked.isValid())
        return;
    spawn(m_board->setRevisit(picked.startOfDay(kstTimeZone()).toUTC(), *id));
}

QVariantMap ProjectBoardPresenter::today() const
{
    const QDate date = m_board ? m_board->clock().now().toTimeZone(kstTimeZone()).date() : QDate();
    return {{QStringLiteral("year"), date.year()}, {QStringLiteral("month"), date.month()},
            {QStringLiteral("day"), date.day()}};
}

} // namespace corvel
