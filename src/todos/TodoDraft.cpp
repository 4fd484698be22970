#include "todos/TodoDraft.h"

#include "core/Blanks.h"
#include "backend/DateHelpers.h"
#include "core/UuidText.h"
#include "todos/NewTodoDraft.h"

#include <cmath>

namespace corvel {

namespace {

// Both none, or equal: unchanged; the draft's none over a stored value: cleared; else set.
template <typename T>
TodoUpdate::Change<T> changeTo(const std::optional<T>& wanted, const std::optional<T>& stored)
{
    if (wanted == stored) return {};
    return TodoUpdate::Change<T>::to(wanted);
}

} // namespace

bool TodoUpdate::isEmpty() const
{
    return !title && memo.isUnchanged() && dueDate.isUnchanged() && urgency.isUnchanged()
        && category.isUnchanged() && goalId.isUnchanged();
}

QJsonObject TodoUpdate::toJson() const
{
    QJsonObject json;
    if (title) json.insert(QStringLiteral("title"), *title);
    const auto text = [](const QString& s) { return s; };
    memo.writeTo(json, QStringLiteral("memo"), text);
    dueDate.writeTo(json, QStringLiteral("due_date"),
                    [](const QDateTime& d) { return backendTimestampFormatter().format(d); });
    urgency.writeTo(json, QStringLiteral("urgency"), [](TodoUrgency u) { return toWire(u); });
    category.writeTo(json, QStringLiteral("category"), text);
    goalId.writeTo(json, QStringLiteral("goal_id"), [](const QUuid& id) { return canonicalUuidText(id); });
    return json;
}

TodoDraft TodoDraft::empty(const QDateTime& firstNeeded)
{
    TodoDraft draft;
    draft.dueDate = firstNeeded;
    return draft;
}

TodoDraft TodoDraft::fromTodo(const Todo& todo, const QDateTime& fallback)
{
    TodoDraft draft;
    draft.title = todo.title;
    draft.memo = todo.memo.value_or(QString());
    draft.hasDueDate = todo.dueDate.has_value();
    draft.dueDate = todo.dueDate.value_or(fallback);
    draft.specifiesTime = todo.dueDate && !isWholeDayDue(*todo.dueDate);
    draft.urgency = todo.urgency;
    draft.category = todo.category;
    draft.goalId = todo.goalId;
    return draft;
}

std::optional<QDateTime> TodoDraft::effectiveDueDate() const
{
    if (!hasDueDate) return std::nullopt;
    return resolveDueDate(dueDate, specifiesTime);
}

TodoUpdate TodoDraft::makeUpdate(const Todo& stored, bool includeCategory) const
{
    TodoUpdate update;

    const QString trimmedTitle = oneLine(title);
    if (trimmedTitle != stored.title) update.title = trimmedTitle;

    const QString trimmedMemo = memo.trimmed();
    if (!trimmedMemo.isEmpty()) {
        if (stored.memo != trimmedMemo) update.memo = TodoUpdate::Change<QString>::set(trimmedMemo);
    } else if (stored.memo) {
        update.memo = TodoUpdate::Change<QString>::cleared();
    }

    const auto newDue = effectiveDueDate();
    if (newDue && stored.dueDate) {
        // Less than a second apart is the same due time; whole seconds (set on the phone) are resent cut to the minute.
        if (std::llabs(newDue->msecsTo(*stored.dueDate)) >= 1000) update.dueDate = TodoUpdate::Change<QDateTime>::set(*newDue);
    } else if (newDue) {
        update.dueDate = TodoUpdate::Change<QDateTime>::set(*newDue);
    } else if (stored.dueDate) {
        update.dueDate = TodoUpdate::Change<QDateTime>::cleared();
    }

    update.urgency = changeTo(urgency, stored.urgency);
    if (includeCategory) update.category = changeTo(category, stored.category);
    update.goalId = changeTo(goalId, stored.goalId);
    return update;
}

std::optional<QString> reminderOffsetLabel(const std::optional<QString>& code)
{
    if (!code) return std::nullopt;
    if (*code == QLatin1String("custom")) return QStringLiteral("직접 지정");
    if (const auto choice = todoReminderChoiceFromWire(*code)) return reminderChoiceLabel(*choice);
    return std::nullopt;
}

} // namespace corvel
