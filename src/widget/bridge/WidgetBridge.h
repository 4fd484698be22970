#pragma once

#include "ai/FocusLiveClient.h"
#include "collect/NowActivity.h"
#include "collect/TodaySummary.h"
#include "core/Sleeper.h"
#include "todos/Todo.h"
#include "widget/exchange/WidgetFiles.h"
#include "widget/exchange/WidgetReloading.h"
#include "widget/exchange/WidgetSnapshot.h"

#include <QCoroTask>
#include <QDateTime>
#include <QFileSystemWatcher>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace corvel {

class Clock;
class CollectorService;
class MenuBarFocusSource;
class MenuBarFocusViewModel;
class PlanViewModel;
class SupabaseSync;
class UserDefaults;
class WidgetRequestJournal;

// Everything a snapshot is made of, read at one moment.
struct WidgetSnapshotInputs {
    bool signedIn = false;
    bool focusLoaded = false;
    QList<Todo> focusItems;
    std::optional<QString> notice;
    std::optional<QDateTime> noticeUntil;
    std::optional<LiveActivityLabel> live;
    bool isPaused = false;
    TodaySummary summary;
    std::optional<NowActivity> now;
};

// The app's side of the desktop widgets: keeps "snapshot.json" current, carries out the request
// files the widget buttons leave, and makes the widgets reload, sparingly. Main thread only;
// one per run, started once, never stopped. Without the shared folder it does nothing at all.
class WidgetBridge : public QObject {
    Q_OBJECT
public:
    static constexpr int focusLimit = 12;
    static constexpr int projectLimit = 5;
    static constexpr qint64 liveLabelSeconds = 600;
    static constexpr qint64 noticeSeconds = 600;
    static constexpr qint64 reloadGapSeconds = 900;
    static constexpr qint64 recentUseSeconds = 604'800;
    static constexpr int refreshIntervalMs = 300'000;
    static constexpr std::chrono::milliseconds planRefetchDelay{3'000};

    static inline const QString placedReportedKey = QStringLiteral("widgetPlacedReported");
    static inline const QString lastRequestAtKey = QStringLiteral("focus.widgetLastRequestAt");
    static inline const QString awayHeadline = QStringLiteral("자리를 비웠어요");

    struct Dependencies {
        std::optional<WidgetFiles> files;
        CollectorService& collector;
        SupabaseSync& sync;
        MenuBarFocusViewModel& focus;
        PlanViewModel& plan;
        std::shared_ptr<MenuBarFocusSource> source;
        std::unique_ptr<WidgetReloading> widgets;
        UserDefaults& defaults;
        const Clock& clock;
        Sleeper sleep;                              // none: a timer the bridge cuts short
        std::function<bool()> hasVisibleMainWindow; // none: the dashboard's windows
        std::function<bool(const QString& path)> removeRequestFile; // none: the folder's own
    };

    explicit WidgetBridge(Dependencies dependencies, QObject* parent = nullptr);
    ~WidgetBridge() override;

    // Once, and only with the shared folder: subscriptions, the folder watch, the 300-s timer
    // and a first refresh.
    void start();
    // The periodic pass: widgets placed or used lately, requests (retries too), the focus list,
    // then a forced write.
    QCoro::Task<void> refresh();
    QCoro::Task<void> processRequests(bool includeRetries);
    QCoro::Task<void> refetchFocusItems();
    void publish(const QDateTime& now, bool urgent, bool force);

    WidgetSnapshot makeSnapshot(const QDateTime& now) const;
    static WidgetSnapshot buildSnapshot(const WidgetSnapshotInputs& inputs, const QDateTime& time);
    static WidgetSnapshot::Now makeNow(const NowActivity& activity, const std::optional<QString>& liveSummary);

    // State, for the tests and the diagnostics.
    const std::optional<WidgetFiles>& files() const { return m_files; }
    bool isStarted() const { return m_timer != nullptr; }
    const QTimer* timer() const { return m_timer.get(); }
    const QFileSystemWatcher* watcher() const { return m_watcher.get(); }
    const QList<Todo>& focusItems() const { return m_focusItems; }
    bool focusLoaded() const { return m_focusLoaded; }
    const std::optional<QString>& notice() const { return m_notice; }
    const std::optional<QDateTime>& noticeUntil() const { return m_noticeUntil; }
    bool hasWidgets() const { return m_hasWidgets; }
    const std::optional<WidgetSnapshot>& lastWritten() const { return m_lastWritten; }
    const std::optional<QDateTime>& lastReloadAt() const { return m_lastReloadAt; }
    bool reloadPending() const { return m_reloadPending; }
    bool urgentPending() const { return m_urgentPending; }
    // Snapshots built so far (each publish builds one).
    int buildCount() const { return m_buildCount; }

Q_SIGNALS:
    // A refresh ran to its end.
    void refreshed();

private:
    void subscribeToModels();
    void schedulePublish();
    void signedInChanged(bool signedIn);
    void adoptMenuBarItems();
    void schedulePlanRefetch();
    void clearAfterSignOut();
    void watchRequestsDirectory();
    bool hasVisibleMainWindow() const;
    QCoro::Task<void> delayedRefetch(quint64 generation);
    QCoro::Task<void> processRequestsOnce(bool includeRetries);

    std::optional<WidgetFiles> m_files;
    CollectorService& m_collector;
    SupabaseSync& m_sync;
    MenuBarFocusViewModel& m_focus;
    PlanViewModel& m_plan;
    std::shared_ptr<MenuBarFocusSource> m_source;
    std::unique_ptr<WidgetReloading> m_widgets;
    UserDefaults& m_defaults;
    const Clock& m_clock;
    QPointer<SleepCanceller> m_canceller;
    Sleeper m_sleep;
    std::function<bool()> m_hasVisibleMainWindow;
    std::function<bool(const QString&)> m_removeRequestFile;

    QList<Todo> m_focusItems;
    bool m_focusLoaded = false;
    std::optional<QString> m_notice;
    std::optional<QDateTime> m_noticeUntil;
    bool m_hasWidgets = false;
    std::optional<WidgetSnapshot> m_lastWritten;
    std::optional<QDateTime> m_lastReloadAt;
    bool m_reloadPending = false;
    bool m_urgentPending = false;
    bool m_publishScheduled = false;
    bool m_isProcessing = false;
    // A folder event came while a pass held the processors: one more pass follows.
    bool m_passWanted = false;
    bool m_isFetching = false;
    std::unique_ptr<QTimer> m_timer;
    std::unique_ptr<QFileSystemWatcher> m_watcher;
    quint64 m_planRefetchGeneration = 0;
    bool m_lastSignedIn = false;
    // Requests carried out or given up, in this run and earlier ones (see WidgetRequestContext).
    std::shared_ptr<WidgetRequestJournal> m_journal;
    mutable int m_buildCount = 0;
};

} // namespace corvel
