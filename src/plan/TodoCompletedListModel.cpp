#include "plan/TodoCompletedListModel.h"

#include "backend/DateHelpers.h"
#include "core/Task.h"
#include "plan/PlanViewModel.h"
#include "plan/TodoRowPresenter.h"
#include "todos/TodoListSort.h"
#include "ui/HeaderDate.h"

namespace corvel {

namespace {

QDateTime lastChange(const Todo& todo)
{
    return todo.updatedAt.value_or(todo.createdAt);
}

} // namespace

TodoCompletedListModel::TodoCompletedListModel(PlanViewModel& plan, QObject* parent)
    : KeyedRowsModel(parent)
    , m_plan(&plan)
{
    for (auto signal : {&PlanViewModel::todosChanged, &PlanViewModel::stateChanged, &PlanViewModel::inFlightChanged,
                        &PlanViewModel::nowChanged}) {
        connect(&plan, signal, this, &TodoCompletedListModel::rebuild);
    }
    rebuild();
}

QList<TodoCompletedListModel::Row> TodoCompletedListModel::makeRows(const QList<Todo>& completed,
                                                                     const QString& search,
                                                                     const QSet<QUuid>& inFlight,
                                                                     const QDateTime& now)
{
    const QDate today = now.toTimeZone(kstTimeZone()).date();
    // The query is taken as typed: a single space is a search too.
    const QString query = search.toLower();
    QList<Todo> kept;
    for (const Todo& todo : completed) {
        if (query.isEmpty() || todo.title.toLower().contains(query)
            || todo.category.value_or(QString()).toLower().contains(query))
            kept.append(todo);
    }
    QList<Row> rows;
    for (const Todo& todo : sortTodosByLastChange(kept)) {
        const QDateTime local = lastChange(todo).toTimeZone(kstTimeZone());
        // A change stamped later than now belongs to today's group.
        const QDate day = std::min(local.date(), today);
        rows.append(Row{todo.id, TodoRowPresenter::displayTitle(todo, false), todo.category.value_or(QString()),
                        QString::asprintf("%02d:%02d", local.time().hour(), local.time().minute()),
                        day.toString(Qt::ISODate), inFlight.contains(todo.id)});
    }
    return rows;
}

void TodoCompletedListModel::rebuild()
{
    if (!m_plan) return;
    const QList<Todo> completed = m_plan->completedTodos();
    syncRows(m_rows, makeRows(completed, m_searchText, m_plan->inFlight(), m_plan->now()), [](const Row& r) { return r.id; });
    if (m_totalCount != completed.size()) {
        m_totalCount = int(completed.size());
        Q_EMIT totalCountChanged();
    }
}

void TodoCompletedListModel::setSearchText(const QString& text)
{
    if (m_searchText == text) return;
    m_searchText = text;
    Q_EMIT searchTextChanged();
    rebuild();
}

QString TodoCompletedListModel::dayLabel(const QString& day) const
{
    const QDate date = QDate::fromString(day, Qt::ISODate);
    if (!date.isValid() || !m_plan) return {};
    const QDate today = m_plan->now().toTimeZone(kstTimeZone()).date();
    if (date >= today) return QStringLiteral("오늘");
    if (date == today.addDays(-1)) return QStringLiteral("어제");
    return headerDateFormatter().format(QDateTime(date, QTime(12, 0), kstTimeZone()));
}

void TodoCompletedListModel::untick(const QString& id)
{
    if (!m_plan) return;
    const QUuid uuid(id);
    for (const Todo& todo : m_plan->completedTodos()) {
        if (todo.id == uuid) {
            spawn(m_plan->toggleCompleted(todo));
            return;
        }
    }
}

int TodoCompletedListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant TodoCompletedListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    const Row& row = m_rows[index.row()];
    switch (role) {
    case IdRole: return row.id.toString(QUuid::WithoutBraces);
    case TitleRole: return row.title;
    case CategoryRole: return row.category;
    case TimeRole: return row.time;
    case DayRole: return row.day;
    case IsBusyRole: return row.isBusy;
    default: return {};
    }
}

QHash<int, QByteArray> TodoCompletedListModel::roleNames() const
{
    return {{IdRole, "todoId"}, {TitleRole, "title"}, {CategoryRole, "category"},
            {TimeRole, "timeText"}, {DayRole, "day"}, {IsBusyRole, "isBusy"}};
}

} // namespace corvel
