#include "menubar/MenuBarCurrentWork.h"

#include "core/Clock.h"
#include "core/Task.h"
#include "hanil/HanilRepository.h"
#include "todos/FocusTodosRepository.h"

#include <QPointer>
#include <QTimer>

namespace corvel {

MenuBarCurrentWork::MenuBarCurrentWork(HanilRepository* hanils, FocusTodosRepository* todos, const Clock& clock,
                                       QObject* parent)
    : QObject(parent), m_hanils(hanils), m_todos(todos), m_clock(clock)
{
}

QCoro::Task<void> MenuBarCurrentWork::refreshActiveHanilIfNeeded()
{
    if (!m_hanils) co_return;
    const QDateTime now = m_clock.now();
    if (m_lastHanilFetchDate && m_lastHanilFetchDate->secsTo(now) < hanilFetchGuardSeconds) co_return;
    // Set before the request, so a failed fetch also waits and a second refresh meanwhile stops.
    m_lastHanilFetchDate = now;
    QPointer<MenuBarCurrentWork> self(this);
    std::optional<QList<Hanil>> fetched;
    try {
        fetched = co_await m_hanils->fetchHanils(HanilStatus::Active);
    } catch (...) {
    }
    if (!self) co_return;
    if (fetched) {
        m_cachedActiveHanil = *fetched;
        m_hanilFetchFailed = false;
    } else {
        m_hanilFetchFailed = true;
    }
    Q_EMIT changed();
}

void MenuBarCurrentWork::updateMatchedHanil(const std::optional<NowActivity>& activity)
{
    if (!activity) {
        m_matchedHanil.reset();
    } else {
        QStringList texts{activity->appName};
        if (activity->title) texts << *activity->title;
        m_matchedHanil = bestMatchingHanil(texts, m_cachedActiveHanil);
    }
    m_matchedTodoTitle.reset();
    Q_EMIT changed();
}

bool MenuBarCurrentWork::canAddMatched() const
{
    return m_todos && m_matchedHanil && !m_matchedHanil->todoId && !m_isAddingTodo
        && !m_addedTodoHanilIds.contains(m_matchedHanil->id);
}

QCoro::Task<void> MenuBarCurrentWork::addMatchedHanilAsTodo(Hanil hanil)
{
    if (!m_todos) co_return;
    m_isAddingTodo = true;
    m_addTodoError.reset();
    Q_EMIT changed();
    QPointer<MenuBarCurrentWork> self(this);
    bool failed = false;
    try {
        co_await m_todos->addTodo(hanil.name);
    } catch (...) {
        failed = true;
    }
    if (!self) co_return;
    if (failed) {
        m_addTodoError = QStringLiteral("추가하지 못했어요");
        // Not cancelled by a newer failure: it clears whatever is shown by then.
        QTimer::singleShot(addErrorMs, this, &MenuBarCurrentWork::clearAddError);
    } else {
        m_matchedTodoTitle = hanil.name;
        m_addedTodoHanilIds.insert(hanil.id);
    }
    m_isAddingTodo = false;
    Q_EMIT changed();
}

void MenuBarCurrentWork::addMatched()
{
    if (canAddMatched()) spawn(addMatchedHanilAsTodo(*m_matchedHanil));
}

void MenuBarCurrentWork::clearAddError()
{
    if (!m_addTodoError) return;
    m_addTodoError.reset();
    Q_EMIT changed();
}

bool MenuBarCurrentWork::isLiveFresh(const std::optional<LiveActivityLabel>& live, const QDateTime& now)
{
    // In milliseconds: a label that ended 600.5 s ago is already too old.
    return live && live->endedAt.msecsTo(now) <= liveLabelFreshSeconds * 1000;
}

std::optional<QUuid> MenuBarCurrentWork::liveTodoId(const std::optional<LiveActivityLabel>& live, const QDateTime& now)
{
    return isLiveFresh(live, now) ? live->todoId : std::nullopt;
}

bool MenuBarCurrentWork::isNowInFocusList(bool focusLoaded, const std::optional<QUuid>& liveTodo,
                                          const QList<Todo>& visibleItems)
{
    if (!focusLoaded || !liveTodo) return false;
    for (const Todo& todo : visibleItems)
        if (todo.id == *liveTodo) return true;
    return false;
}

QString MenuBarCurrentWork::firstLine(const NowActivity& activity, const std::optional<LiveActivityLabel>& live,
                                      const QDateTime& now) const
{
    if (m_matchedHanil) return QStringLiteral("지금 작업 · ") + m_matchedHanil->name;
    QString line;
    if (isLiveFresh(live, now))
        line = live->summary;
    else if (activity.isAway)
        line = QStringLiteral("자리를 비웠어요");
    else if (activity.title && !activity.title->isEmpty())
        line = *activity.title;
    else
        line = activity.appName;
    if (!m_cachedActiveHanil.isEmpty() && !m_hanilFetchFailed) line.prepend(QStringLiteral("정리 전 · "));
    return line;
}

QString MenuBarCurrentWork::secondLinePrefix(const NowActivity& activity) const
{
    if (m_matchedHanil) return m_matchedTodoTitle.value_or(QString());
    return activity.detailText();
}

} // namespace corvel
