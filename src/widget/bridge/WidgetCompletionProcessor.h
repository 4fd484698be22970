#pragma once

#include "widget/bridge/WidgetRequestContext.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

namespace corvel {

// Writes each waiting completion to the backend, one after the other, and settles its file.
class WidgetCompletionProcessor {
public:
    struct Outcome {
        enum Kind { completed, vanished, retryLater, failed };
        Kind kind = completed;
        QUuid todoId;
        QString notice; // only for failed

        bool operator==(const Outcome&) const = default;
    };

    explicit WidgetCompletionProcessor(WidgetRequestContext context) : m_context(std::move(context)) {}

    // In request order; never fails.
    QCoro::Task<QList<Outcome>> process(bool includeRetries, QDateTime now);

private:
    WidgetRequestContext m_context;
};

} // namespace corvel
