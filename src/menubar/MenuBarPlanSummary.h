#pragma once

#include "todos/Todo.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace corvel {

class SupabaseSync;

// The plan line of the menu-bar panel: open to-dos and how many of them are due today.
struct MenuBarPlanSummary {
    qint64 remaining = 0;
    qint64 dueToday = 0;

    bool operator==(const MenuBarPlanSummary&) const = default;

    // Open = not completed, status absent or exactly "active"; due today by the +9 h calendar.
    static MenuBarPlanSummary fromTodos(const QList<Todo>& todos, const QDateTime& now);
};

class MenuBarPlanSummarySource {
public:
    virtual ~MenuBarPlanSummarySource() = default;
    virtual QCoro::Task<QList<Todo>> fetchOpenTodos() = 0;
};

class SupabaseMenuBarPlanSource final : public MenuBarPlanSummarySource {
public:
    explicit SupabaseMenuBarPlanSource(SupabaseSync& sync) : m_sync(sync) {}
    QCoro::Task<QList<Todo>> fetchOpenTodos() override;

private:
    SupabaseSync& m_sync;
};

// None hides the plan line.
std::optional<QString> menuBarPlanSummaryText(const std::optional<MenuBarPlanSummary>& summary);
// The header line while collecting; the focus minutes win whenever they are known.
QString menuBarTrackedTimeText(qint64 totalMinutes, std::optional<qint64> focusMinutes);
// None hides the notice.
std::optional<QString> menuBarUploadNoticeText(qint64 pending, bool signedIn);

} // namespace corvel
