#pragma once

#include "todos/Todo.h"
#include "widget/bridge/WidgetRequestContext.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace corvel {

// Applies the waiting moves as one batch to a freshly fetched focus order and writes the
// positions that changed.
class WidgetMoveProcessor {
public:
    struct Result {
        int handled = 0;
        std::optional<QString> notice;

        bool operator==(const Result&) const = default;
    };

    explicit WidgetMoveProcessor(WidgetRequestContext context) : m_context(std::move(context)) {}

    QCoro::Task<Result> process(bool includeRetries, QDateTime now);

    // Each move on the list the ones before it left; unknown to-dos and moves past an end do
    // nothing.
    static QList<Todo> applyMoves(const QList<WidgetRequest>& moves, QList<Todo> order);

private:
    WidgetRequestContext m_context;
};

} // namespace corvel
