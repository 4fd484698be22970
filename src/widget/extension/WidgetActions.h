#pragma once

#include <QUrl>
#include <QUuid>

namespace corvel {

enum class MoveDirection { up, down };

// What a press in a widget asks for: a completion or move request for the app, or a link.
class WidgetActions {
public:
    virtual ~WidgetActions() = default;

    virtual void complete(const QUuid& todoId) = 0;
    virtual void move(const QUuid& todoId, MoveDirection direction) = 0;
    virtual void open(const QUrl& url) = 0;
};

} // namespace corvel
