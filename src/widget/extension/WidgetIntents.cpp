#include "widget/extension/WidgetIntents.h"

namespace corvel::WidgetIntents {

namespace {

Result write(const WidgetFiles& files, WidgetRequest request)
{
    const SafeFileResult written = files.writeRequest(request);
    if (!written.ok())
        return {std::nullopt, false, written};
    return {std::move(request), true, {}};
}

WidgetRequest newRequest(const QUuid& todoId, const QDateTime& now, WidgetRequestAction action)
{
    return WidgetRequest{QUuid::createUuid(), todoId, now, 0, action};
}

} // namespace

Result enqueueCompletion(const WidgetFiles& files, const QUuid& todoId, const QDateTime& now)
{
    for (const ListedWidgetRequest& listed : files.listRequests().requests)
        if (listed.request.todoId == todoId && listed.request.action == WidgetRequestAction::complete)
            return {listed.request, false, {}};
    return write(files, newRequest(todoId, now, WidgetRequestAction::complete));
}

Result enqueueMove(const WidgetFiles& files, const QUuid& todoId, MoveDirection direction, const QDateTime& now)
{
    const auto action = direction == MoveDirection::up ? WidgetRequestAction::moveUp : WidgetRequestAction::moveDown;
    return write(files, newRequest(todoId, now, action));
}

} // namespace corvel::WidgetIntents
