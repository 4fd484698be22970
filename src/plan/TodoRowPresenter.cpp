#include "plan/TodoRowPresenter.h"

#include "ui/ColorText.h"

#include <QStringList>
#include <QVariantList>

namespace corvel::TodoRowPresenter {

QString displayTitle(const Todo& todo, bool isAutoCategorized)
{
    const QString title = todo.title.isEmpty() ? untitledText : todo.title;
    return isAutoCategorized ? QStringLiteral("✨ ") + title : title;
}

QList<MetaPart> metaParts(const Todo& todo, const QDateTime& now, const std::optional<QString>& goalTitle)
{
    QList<MetaPart> parts;
    const auto dot = [] { return MetaPart{QStringLiteral("·"), std::nullopt}; };
    const std::optional<Todo::DueBadge> badge = todo.isCompleted ? std::nullopt : Todo::dueBadge(todo.dueDate, now);
    if (badge) parts.append({badge->label, projectColor(badge->colorHex)});
    if (goalTitle) {
        if (badge) parts.append(dot());
        parts.append({QStringLiteral("목표 · ") + *goalTitle, std::nullopt});
    }
    if (todo.memo && !todo.memo->isEmpty()) {
        if (badge || goalTitle) parts.append(dot());
        parts.append({*todo.memo, std::nullopt});
    }
    return parts;
}

QString accessibilityLabel(const TodoRowInputs& in)
{
    const Todo& todo = in.todo;
    QStringList parts;
    if (in.isSelecting) parts << (in.isSelected ? QStringLiteral("선택됨") : QStringLiteral("선택 안 됨"));
    parts << displayTitle(todo, false);
    if (todo.urgency) parts << (*todo.urgency == TodoUrgency::Urgent ? QStringLiteral("긴급") : QStringLiteral("중요"));
    if (!todo.isCompleted) {
        if (const auto badge = Todo::dueBadge(todo.dueDate, in.now)) parts << badge->label;
    }
    if (todo.category) parts << *todo.category;
    if (in.goalTitle) parts << QStringLiteral("목표 ") + *in.goalTitle;
    if (in.nowText) parts << *in.nowText;
    parts << (todo.isCompleted ? QStringLiteral("완료") : QStringLiteral("미완료"));
    if (in.hasFailedWrite) parts << failedWriteText;
    if (in.isWaiting) parts << waitingWriteText;
    if (in.showsReminderHint) parts << reminderHintText;
    return parts.join(QStringLiteral(", "));
}

QVariantMap viewProperties(const TodoRowInputs& in)
{
    const Todo& todo = in.todo;
    QVariantList meta;
    for (const MetaPart& part : metaParts(todo, in.now, in.goalTitle)) {
        meta.append(QVariantMap{{QStringLiteral("text"), part.text},
                                {QStringLiteral("color"), part.color ? QVariant(*part.color) : QVariant()}});
    }
    const QVariant urgency = todo.urgency ? QVariant(toWire(*todo.urgency)) : QVariant();
    const QVariant nowText = in.nowText ? QVariant(*in.nowText) : QVariant();
    return {
        {QStringLiteral("todoId"), todo.id.toString(QUuid::WithoutBraces)},
        {QStringLiteral("displayTitle"), displayTitle(todo, in.isAutoCategorized)},
        {QStringLiteral("metaParts"), meta},
        {QStringLiteral("accessibilityLabel"), accessibilityLabel(in)},
        {QStringLiteral("isCompleted"), todo.isCompleted},
        {QStringLiteral("isActive"), todo.isActive},
        {QStringLiteral("urgency"), urgency},
        {QStringLiteral("nowText"), nowText},
        {QStringLiteral("dueLocked"), in.dueLocked},
        {QStringLiteral("isBusy"), in.isBusy},
        {QStringLiteral("hasFailedWrite"), in.hasFailedWrite},
        {QStringLiteral("isWaiting"), in.isWaiting},
        {QStringLiteral("showsReminderHint"), in.showsReminderHint},
        {QStringLiteral("isSelecting"), in.isSelecting},
        {QStringLiteral("isSelected"), in.isSelected},
        {QStringLiteral("isEditing"), in.isEditing},
        {QStringLiteral("isPendingCompletion"), in.isPendingCompletion},
        {QStringLiteral("hasFlameAction"), in.hasFlameAction},
        {QStringLiteral("showsFlameButton"), in.showsFlameButton},
        {QStringLiteral("canMoveUp"), in.canMoveUp},
        {QStringLiteral("canMoveDown"), in.canMoveDown},
    };
}

} // namespace corvel::TodoRowPresenter
