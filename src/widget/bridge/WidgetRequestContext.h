#pragma once

#include "widget/bridge/WidgetRequestJournal.h"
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

// What a request pass shares with its processors. `journal` holds the requests carried out (or
// given up), across runs: when such a file is still there (its removal failed, or the app died
// before it), a pass must only try the removal again, never the request (a move would drift one
// more place each time).
struct WidgetRequestContext {
    WidgetFiles files;
    std::shared_ptr<MenuBarFocusSource> source;
    std::shared_ptr<WidgetRequestJournal> journal;
    // Removes one listed request file; false when it stays.
    std::function<bool(const QString& path)> remove;

    // Lists off the UI thread; files the listing rejects are removed first.
    QCoro::Task<WidgetRequestListing> list() const;
    // The requests' files are done with: written to the journal, then removed by their listed paths.
    void finish(const QList<ListedWidgetRequest>& listed) const;
    void finish(const ListedWidgetRequest& listed) const { finish(QList<ListedWidgetRequest>{listed}); }
    // Off the UI thread; a failure leaves the file as it was.
    QCoro::Task<void> rewriteWithOneMoreAttempt(QList<WidgetRequest> requests) const;
    // Requests finished earlier, in this run or before, are not carried out again; their
    // removal is retried.
    bool skipFinished(const ListedWidgetRequest& listed) const;
};

// Requests older than this are no longer retried.
inline constexpr qint64 widgetRequestRetrySeconds = 86'400;

} // namespace corvel
