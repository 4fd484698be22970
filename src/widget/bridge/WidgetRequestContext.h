#pragma once

#include "widget/exchange/WidgetFiles.h"
#include "widget/exchange/WidgetRequest.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace corvel {

class MenuBarFocusSource;

inline const QString widgetSessionLostNotice = QStringLiteral("로그인이 풀려 완료를 저장하지 못했어요");
inline const QString widgetCompletionFailedNotice =
    QStringLiteral("위젯에서 누른 완료를 저장하지 못했어요. 다시 체크해 주세요");
inline const QString widgetMoveFailedNotice = QStringLiteral("순서를 저장하지 못했어요");

// What a request pass shares with its processors. `finished` holds the requests carried out
// (or given up) during this run: when the removal of such a file fails, the next pass must only
// try the removal again, never the request (a move would drift one more place each time).
struct WidgetRequestContext {
    WidgetFiles files;
    std::shared_ptr<MenuBarFocusSource> source;
    std::shared_ptr<QSet<QUuid>> finished;
    // Removes one listed request file; false when it stays.
    std::function<bool(const QString& path)> remove;

    // Lists off the UI thread; files the listing rejects are removed first.
    QCoro::Task<WidgetRequestListing> list() const;
    // The request's file is done with: remembered as finished, removed by its listed path.
    void finish(const ListedWidgetRequest& listed) const;
    // Off the UI thread; a failure leaves the file as it was.
    QCoro::Task<void> rewriteWithOneMoreAttempt(QList<WidgetRequest> requests) const;
    // Requests finished earlier this run are not carried out again; their removal is retried.
    bool skipFinished(const ListedWidgetRequest& listed) const;
};

// Requests older than this are no longer retried.
inline constexpr qint64 widgetRequestRetrySeconds = 86'400;

} // namespace corvel
