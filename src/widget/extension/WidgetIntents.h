#pragma once

#include "core/SafeFile.h"
#include "widget/exchange/WidgetFiles.h"
#include "widget/exchange/WidgetRequest.h"
#include "widget/extension/WidgetActions.h"

#include <QDateTime>
#include <QUuid>

#include <optional>

namespace corvel {

// What a widget press leaves for the app. File work: call it off the UI thread.
namespace WidgetIntents {

struct Result {
    std::optional<WidgetRequest> request; // the waiting or the new request; none on failure
    bool written = false;
    SafeFileResult failure;
};

// A completion that already waits for this to-do (whatever its attempts) is answered as it is
// and nothing is written; otherwise a new request file.
Result enqueueCompletion(const WidgetFiles& files, const QUuid& todoId, const QDateTime& now);
// Always a new file: moves are never merged.
Result enqueueMove(const WidgetFiles& files, const QUuid& todoId, MoveDirection direction, const QDateTime& now);

} // namespace WidgetIntents

} // namespace corvel
