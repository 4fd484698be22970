#pragma once

#include "ai/FocusLiveClient.h"
#include "ai/ServerFunctionClient.h"
#include "backend/DeviceIdentity.h"
#include "platform/FrontmostApp.h"
#include "backend/ActivityBlock.h"
#include "collect/NowActivity.h"
#include "collect/Sample.h"
#include "collect/TodaySummary.h"
#include "projects/data/FocusProject.h"
#include "projects/data/FocusProjectsRepository.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace corvel {

class ActiveWindowReader;
class BrowserURLReader;
class Clock;
class IdleMonitor;
class LocalStore;
class PermissionMonitor;
class SessionEventSource;
class SupabaseSync;
class UserDefaults;

// Records what the user does on this machine: samples every 30 s, blocks every 300 s, upload,
// other machines' blocks, live labels and today's totals. Lives on the main thread; slow probes
// and every backend call are awaited off it.
class CollectorService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isPaused READ isPaused WRITE setPaused NOTIFY isPausedChanged)
    Q_PROPERTY(QDateTime pausedUntil READ pausedUntilValue NOTIFY pausedUntilChanged)
    Q_PROPERTY(int pendingBlockCount READ pendingBlockCount NOTIFY pendingBlockCountChanged)
    Q_PROPERTY(int setAsideBlockCount READ setAsideBlockCount NOTIFY setAsideBlockCountChanged)
    Q_PROPERTY(QString lastErrorMessage READ lastErrorMessageText NOTIFY lastErrorMessageChanged)
    Q_PROPERTY(corvel::TodaySummary todaySummary READ todaySummary NOTIFY todaySummaryChanged)
    Q_PROPERTY(std::optional<corvel::NowActivity> nowActivity READ nowActivity NOTIFY nowActivityChanged)
    Q_PROPERTY(std::optional<corvel::LiveActivityLabel> liveActivity READ liveActivity NOTIFY liveActivityChanged)
    Q_PROPERTY(QList<corvel::ActivityBlock> otherDeviceBlocks READ otherDeviceBlocks NOTIFY otherDeviceBlocksChanged)

public:
    // Shown once when the store was found damaged at start and a fresh one took its place.
    // A failed upload for want of a connection: the waiting records' own notice says as much.
    static inline const QString uploadFailedMessage = QStringLiteral("서버에 올리지 못했어요. 연결되면 다시 보낼게요");
    static inline const QString damagedStoreMessage =
        QStringLiteral("활동 기록 저장소가 손상되어 따로 옮겨 두고 새 저장소로 시작했어요");
    // Shown when the backend refused blocks for their data and they were kept here instead.
    static QString setAsideMessage(int count);

    // Screen-text capture of the frontmost application: app, window frame, excluded bundle ids.
    using OcrCapture = std::function<QCoro::Task<std::optional<QString>>(
        std::optional<FrontmostApp>, std::optional<QRectF>, QSet<QString>)>;

    // Everything the collector works with; the factories fill it for the application, tests
    // fill it with fakes.
    struct Parts {
        std::unique_ptr<LocalStore> store;
        std::unique_ptr<SupabaseSync> sync;
        std::unique_ptr<IdleMonitor> idle;
        std::unique_ptr<PermissionMonitor> permissions;
        // Not owned: the process-wide readers, or a test's fakes.
        ActiveWindowReader* windowReader = nullptr;
        BrowserURLReader* browser = nullptr;
        // Announces the wake from sleep.
        SessionEventSource* session = nullptr;
        // Defaults to the backend repository over `sync`.
        std::unique_ptr<FocusProjectsRepository> projectsRepository;
        // None: no live labels are asked for.
        std::unique_ptr<FocusLiveClient> liveClient;
        // None: no screen text is ever read.
        OcrCapture ocrCapture;
        // None: the user's list is read from "focus.ocrExcludedBundleIds" in `defaults`.
        std::function<QSet<QString>()> excludedBundleIdsProvider;
        DeviceIdentity device;
        Clock* clock = nullptr;
        UserDefaults* defaults = nullptr;
    };

    explicit CollectorService(Parts parts, QObject* parent = nullptr);
    ~CollectorService() override;

    // The application's collector on the database file; throws the store's error.
    static std::unique_ptr<CollectorService> makeHosted();
    // A collector on an in-memory store; `offline` aims the backend client at an unreachable
    // local address with nobody signed in. Stops the program when not even that store opens.
    static std::unique_ptr<CollectorService> makeInMemory(bool offline);

    // Starts monitors, timers, the start-up refresh, one retention pass and the wake upload.
    // Calling it again first undoes the previous start.
    void start();
    // Pauses collection; open-ended when `until` is none.
    void pause(std::optional<QDateTime> until);

    // The signed-in user's access token, refreshed when expired.
    AccessTokenProvider accessTokenProvider() const;

    // Published state.
    bool isPaused() const { return m_isPaused; }
    // The settings' switch ends a pause through this setter (it also clears `pausedUntil`).
    void setPaused(bool paused);
    const std::optional<QDateTime>& pausedUntil() const { return m_pausedUntil; }
    QDateTime pausedUntilValue() const { return m_pausedUntil.value_or(QDateTime()); }
    void setPausedUntil(std::optional<QDateTime> until);
    const TodaySummary& todaySummary() const { return m_todaySummary; }
    const std::optional<NowActivity>& nowActivity() const { return m_nowActivity; }
    const std::optional<LiveActivityLabel>& liveActivity() const { return m_liveActivity; }
    int pendingBlockCount() const { return m_pendingBlockCount; }
    // Blocks the backend refused for their data, kept on this computer and no longer sent.
    int setAsideBlockCount() const { return m_setAsideBlockCount; }
    const std::optional<QString>& lastErrorMessage() const { return m_lastErrorMessage; }
    QString lastErrorMessageText() const { return m_lastErrorMessage.value_or(QString()); }
    const QList<ActivityBlock>& otherDeviceBlocks() const { return m_otherDeviceBlocks; }

    LocalStore& store() const { return *m_store; }
    SupabaseSync& sync() const { return *m_sync; }
    PermissionMonitor& permissions() const { return *m_permissions; }
    IdleMonitor& idle() const { return *m_idle; }
    const QList<FocusProject>& cachedProjects() const { return m_cachedProjects; }
    Clock& clock() const { return m_clock; }

    // One sampling pass; never fails.
    QCoro::Task<void> sampleTick(QDateTime now);
    // One block cycle; never fails.
    QCoro::Task<void> runBlockCycle(QDateTime now);
    QCoro::Task<void> refreshProjects();
    // Answers how many uploaded blocks were not away blocks.
    QCoro::Task<int> uploadPendingBlocks();
    void refreshPendingBlockCount();
    QCoro::Task<void> refreshOtherDevices(bool force);
    QCoro::Task<void> requestLiveLabels();
    // This machine's blocks of the day around `day`, merged with the other machines' blocks.
    // Throws the store's error.
    QList<ActivityBlock> blocksForDay(const QDateTime& day) const;
    void runRetention();

    // The wake from sleep: uploads the pending blocks at once.
    QCoro::Task<void> uploadAfterWake();
    // The user's "send now": batch after batch until nothing waits or a batch goes nowhere, so
    // the waiting count the user sees falls even past the one batch the pending query holds.
    QCoro::Task<void> uploadAllPending();


    static QString frameSignature(const QRectF& frame);
    // This program or its widget host: time spent in them is no work to record or review.
    static bool isOwnApp(const FrontmostApp& app);
    static QString windowKey(const std::optional<QString>& bundleId, const std::optional<QString>& title,
                             const std::optional<QString>& signature);

Q_SIGNALS:
    // Any published value (or the permission status) is about to be redrawn.
    void changed();
    void isPausedChanged();
    void pausedUntilChanged();
    void todaySummaryChanged();
    void nowActivityChanged();
    void liveActivityChanged();
    void pendingBlockCountChanged();
    void setAsideBlockCountChanged();
    void lastErrorMessageChanged();
    void otherDeviceBlocksChanged();
    // A fetch of the other machines' blocks ended; callers waiting on it go on.
    void otherDevicesFetchFinished();

private:
    void stop();
    // Reads the screen and puts its text into the stored sample; one read at a time.
    QCoro::Task<void> readScreenText(qint64 sampleId, QString windowKey, FrontmostApp app, std::optional<QRectF> frame,
                                     QSet<QString> excluded);
    void updateNowActivity(const Sample& sample, const QDateTime& now);
    void setNowActivity(std::optional<NowActivity> activity, std::optional<QString> key);
    void setLastErrorMessage(std::optional<QString> message);
    void setTodaySummary(TodaySummary summary);
    void setPendingBlockCount(int count);
    void rebuildTodaySummary();
    QSet<QString> excludedBundleIds() const;
    QCoro::Task<int> uploadPending(std::optional<QString> messageOnSuccess);
    struct UploadOutcome {
        QList<QUuid> accepted;
        int setAside = 0;
    };
    QCoro::Task<UploadOutcome> uploadSettingAsideRefused(QList<ActivityBlock> batch);
    QCoro::Task<void> fetchOtherDevices(QDateTime fetchAt);
    QCoro::Task<void> startupRefresh();

    std::unique_ptr<LocalStore> m_store;
    std::unique_ptr<SupabaseSync> m_sync;
    std::unique_ptr<IdleMonitor> m_idle;
    std::unique_ptr<PermissionMonitor> m_permissions;
    ActiveWindowReader* m_windowReader;
    BrowserURLReader* m_browser;
    SessionEventSource* m_session;
    std::unique_ptr<FocusProjectsRepository> m_projectsRepository;
    std::unique_ptr<FocusLiveClient> m_liveClient;
    OcrCapture m_ocrCapture;
    std::function<QSet<QString>()> m_excludedBundleIdsProvider;
    DeviceIdentity m_device;
    Clock& m_clock;
    UserDefaults& m_defaults;

    bool m_isPaused = false;
    TodaySummary m_todaySummary;
    std::optional<NowActivity> m_nowActivity;
    std::optional<LiveActivityLabel> m_liveActivity;
    std::optional<QDateTime> m_pausedUntil;
    int m_pendingBlockCount = 0;
    int m_setAsideBlockCount = 0;
    std::optional<QString> m_lastErrorMessage;
    QList<ActivityBlock> m_otherDeviceBlocks;
    std::optional<QDateTime> m_lastOtherDevicesFetchAt;
    std::optional<QDateTime> m_lastDeviceTouchAt;
    bool m_otherDevicesFetchRunning = false;

    QPointer<QTimer> m_sampleTimer;
    QPointer<QTimer> m_blockTimer;
    QPointer<QTimer> m_retentionTimer;
    QMetaObject::Connection m_wakeConnection;

    QList<FocusProject> m_cachedProjects;
    std::optional<QString> m_nowActivityKey;
    std::optional<QString> m_lastOCRKey;
    int m_ticksSinceOCR = 0;
    bool m_screenReadRunning = false;
    // Counts the starts, so the first tick of an undone start is not taken.
    int m_startCount = 0;
    bool m_isTicking = false;
    bool m_isCompressing = false;
};

} // namespace corvel
