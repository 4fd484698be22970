#pragma once

#include <QQmlEngine>
#include "ai/FocusLiveClient.h"
#include "collect/NowActivity.h"
#include "hanil/Hanil.h"
#include "todos/Todo.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QSet>

#include <optional>

namespace corvel {

class Clock;
class FocusTodosRepository;
class HanilRepository;

// The current-work row of the tray panel: what the collector sees now, matched against the
// active work episodes, with one click to turn the matched episode into a to-do. Made once per
// run with the panel, so the cached episodes and the 600-second fetch guard last the run.
class MenuBarCurrentWork : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the tray panel's model")
    Q_PROPERTY(QString matchedName READ matchedName NOTIFY changed)
    Q_PROPERTY(bool canAddMatched READ canAddMatched NOTIFY changed)
    Q_PROPERTY(bool isAddingTodo READ isAddingTodo NOTIFY changed)
    Q_PROPERTY(QString addTodoError READ addTodoErrorText NOTIFY changed)

public:
    static constexpr qint64 hanilFetchGuardSeconds = 600;
    static constexpr qint64 liveLabelFreshSeconds = 600;
    static constexpr int addErrorMs = 3'000;

    // Either may be absent: no fetch (no prefix, no match) and no add.
    MenuBarCurrentWork(HanilRepository* hanils, FocusTodosRepository* todos, const Clock& clock,
                       QObject* parent = nullptr);

    QCoro::Task<void> refreshActiveHanilIfNeeded();
    void updateMatchedHanil(const std::optional<NowActivity>& activity);
    QCoro::Task<void> addMatchedHanilAsTodo(Hanil hanil);
    Q_INVOKABLE void addMatched();
    // The 3-second clearing of the add error (tests call it directly).
    void clearAddError();

    const QList<Hanil>& cachedActiveHanil() const { return m_cachedActiveHanil; }
    bool hanilFetchFailed() const { return m_hanilFetchFailed; }
    const std::optional<Hanil>& matchedHanil() const { return m_matchedHanil; }
    const std::optional<QString>& matchedTodoTitle() const { return m_matchedTodoTitle; }
    const std::optional<QDateTime>& lastHanilFetchDate() const { return m_lastHanilFetchDate; }
    bool isAddingTodo() const { return m_isAddingTodo; }
    const std::optional<QString>& addTodoError() const { return m_addTodoError; }
    QString matchedName() const { return m_matchedHanil ? m_matchedHanil->name : QString(); }
    bool canAddMatched() const;

    // The row's two lines for the activity at `now`.
    QString firstLine(const NowActivity& activity, const std::optional<LiveActivityLabel>& live, const QDateTime& now) const;
    QString secondLinePrefix(const NowActivity& activity) const;

    // The live label's to-do while the label ended at most 600 s ago (a future end counts).
    static std::optional<QUuid> liveTodoId(const std::optional<LiveActivityLabel>& live, const QDateTime& now);
    static bool isLiveFresh(const std::optional<LiveActivityLabel>& live, const QDateTime& now);
    // The focus list already marks the current work when its live to-do is a shown row.
    static bool isNowInFocusList(bool focusLoaded, const std::optional<QUuid>& liveTodo, const QList<Todo>& visibleItems);

Q_SIGNALS:
    void changed();

private:
    QString addTodoErrorText() const { return m_addTodoError.value_or(QString()); }

    HanilRepository* m_hanils;
    FocusTodosRepository* m_todos;
    const Clock& m_clock;
    QList<Hanil> m_cachedActiveHanil;
    bool m_hanilFetchFailed = false;
    std::optional<Hanil> m_matchedHanil;
    std::optional<QString> m_matchedTodoTitle;
    std::optional<QDateTime> m_lastHanilFetchDate;
    bool m_isAddingTodo = false;
    QSet<QUuid> m_addedTodoHanilIds;
    std::optional<QString> m_addTodoError;
};

} // namespace corvel
