// The five-minute block cycle of the collector: compression, upload, other machines' blocks,
// live labels, today's summary and retention.

#include "collect/CollectorService.h"

#include "backend/BackendError.h"
#include "backend/SupabaseSync.h"
#include "backend/SyncError.h"
#include "collect/Compression.h"
#include "collect/DeviceOverlaps.h"
#include "collect/LocalStore.h"
#include "collect/ProjectMatcher.h"
#include "core/Clock.h"
#include "core/Error.h"
#include "core/NotificationCenter.h"
#include "core/UserDefaults.h"

#include <QCoroSignal>
#include <QTimeZone>

#include <algorithm>

namespace corvel {

namespace {

constexpr qint64 settleMarginSeconds = 30;
constexpr qint64 firstSpanSeconds = 300;
constexpr double compressionIntervalSeconds = 30;
constexpr qint64 otherDevicesSpacingSeconds = 120;
constexpr qint64 deviceTouchSpacingSeconds = 600;
constexpr int retentionDays = 30;

const QString lastCompressedAtKey = QStringLiteral("lastCompressedAt");
const QString lastLiveCallAtKey = QStringLiteral("lastLiveCallAt");
const QString lastLiveResultKey = QStringLiteral("lastLiveResult");
const QString lastLiveActivitySummaryKey = QStringLiteral("lastLiveActivitySummary");
const QString lastLiveActivityEndedAtKey = QStringLiteral("lastLiveActivityEndedAt");
const QString lastLiveActivityErrorKey = QStringLiteral("lastLiveActivityError");
const QString lastLiveStoreErrorKey = QStringLiteral("lastLiveStoreError");
const QString lastOtherDevicesResultKey = QStringLiteral("lastOtherDevicesResult");
const QString lastOtherDevicesErrorKey = QStringLiteral("lastOtherDevicesError");

const QString compressionFailedText = QStringLiteral("활동을 정리하지 못했어요");
const QString notSignedInText = QStringLiteral("로그인이 필요해요");
const QString& uploadFailedText = CollectorService::uploadFailedMessage;
const QString uploadFailedPrefix = QStringLiteral("서버에 올리지 못했어요. ");

// Internet date-time in UTC without fractions, as the diagnostics keys keep times.
QString diagnosticsTime(const QDateTime& t)
{
    return t.toUTC().toString(Qt::ISODate);
}

bool overlaps(const ActivityBlock& a, const ActivityBlock& b)
{
    return a.startedAt < b.endedAt && b.startedAt < a.endedAt;
}

} // namespace

void CollectorService::rebuildTodaySummary()
{
    QList<ActivityBlock> blocks;
    try {
        blocks = blocksForDay(m_clock.now());
    } catch (...) {
        blocks.clear();
    }
    setTodaySummary(TodaySummary::build(blocks, m_cachedProjects));
}

QCoro::Task<void> CollectorService::runBlockCycle(QDateTime now)
{
    if (m_isCompressing) co_return;
    m_isCompressing = true;
    QPointer<CollectorService> self(this);

    co_await refreshProjects();
    if (!self) co_return;

    const QDateTime end = now.addSecs(-settleMarginSeconds);
    // The store's mark is written with the span's blocks, so a kill between the two writes can
    // never compress a span twice; the defaults key follows for older readers, and where the
    // two differ the store is right.
    std::optional<QDateTime> storeMark;
    try {
        storeMark = m_store->compressedUntil();
    } catch (...) {
        storeMark.reset();
    }
    const std::optional<QDateTime> defaultsMark = m_defaults.date(lastCompressedAtKey);
    if (storeMark && defaultsMark != storeMark) m_defaults.setDate(lastCompressedAtKey, *storeMark);
    const QDateTime start = storeMark ? *storeMark : defaultsMark.value_or(now.addSecs(-firstSpanSeconds));

    if (start < end) {
        bool compressed = true;
        try {
            const QList<Sample> samples = m_store->samples(start, end);
            QList<ActivityBlock> blocks;
            if (!samples.isEmpty()) {
                blocks = compressSamples(samples, compressionIntervalSeconds);
                blocks = inferBlockProjects(blocks, m_cachedProjects);
            }
            m_store->saveBlocks(blocks, end);
        } catch (...) {
            compressed = false;
        }
        if (compressed) {
            m_defaults.setDate(lastCompressedAtKey, end);
        } else {
            setLastErrorMessage(compressionFailedText);
        }

        // A successful upload must not wipe the compression failure of this same cycle.
        const int uploaded =
            co_await uploadPending(compressed ? std::nullopt : std::optional<QString>(compressionFailedText));
        if (!self) co_return;
        co_await refreshOtherDevices(true);
        if (!self) co_return;
        rebuildTodaySummary();
        refreshPendingBlockCount();
        if (uploaded > 0) {
            co_await requestLiveLabels();
            if (!self) co_return;
        }
    } else {
        const int uploaded = co_await uploadPendingBlocks();
        if (!self) co_return;
        refreshPendingBlockCount();
        if (uploaded > 0) {
            co_await requestLiveLabels();
            if (!self) co_return;
        }
    }
    m_isCompressing = false;
}

QCoro::Task<void> CollectorService::refreshProjects()
{
    if (!m_sync->isSignedIn()) co_return;
    QPointer<CollectorService> self(this);
    QList<FocusProject> projects;
    try {
        projects = co_await m_projectsRepository->fetchProjects();
    } catch (...) {
        co_return;
    }
    if (!self) co_return;
    const bool changed = projects != m_cachedProjects;
    m_cachedProjects = projects;
    if (!changed) co_return;
    try {
        m_store->reclassifyBlocks(m_cachedProjects);
    } catch (...) {
        co_return;
    }
    rebuildTodaySummary();
    NotificationCenter::instance().post(Notifications::localBlocksReclassified);
}

QCoro::Task<int> CollectorService::uploadPendingBlocks()
{
    return uploadPending(std::nullopt);
}

QCoro::Task<int> CollectorService::uploadPending(std::optional<QString> messageOnSuccess)
{
    QPointer<CollectorService> self(this);
    try {
        const QList<ActivityBlock> pending = m_store->pendingBlocks();
        if (pending.isEmpty()) {
            setLastErrorMessage(messageOnSuccess);
            co_return 0;
        }
        const UploadOutcome outcome = co_await uploadSettingAsideRefused(pending);
        if (!self) co_return 0;
        setLastErrorMessage(outcome.setAside > 0 ? std::optional<QString>(setAsideMessage(outcome.setAside))
                                                 : messageOnSuccess);
        const QSet<QUuid> accepted(outcome.accepted.cbegin(), outcome.accepted.cend());
        co_return int(std::count_if(pending.cbegin(), pending.cend(), [&](const ActivityBlock& b) {
            return accepted.contains(b.id) && !b.isAway();
        }));
    } catch (const SyncError& error) {
        if (self) {
            switch (error.kind()) {
            case SyncError::Kind::NotSignedIn: setLastErrorMessage(notSignedInText); break;
            case SyncError::Kind::PasswordChanged: setLastErrorMessage(error.description()); break;
            }
        }
    } catch (const HttpError& error) {
        // The shared database's certificate refused here: a connection alone will not bring it
        // back, so the text says what to have fixed.
        const auto code = error.code();
        const bool certificate = code == backendcode::databaseCertificate || code == backendcode::databaseHostName;
        if (self) setLastErrorMessage(certificate ? uploadFailedPrefix + error.description() : uploadFailedText);
    } catch (...) {
        if (self) setLastErrorMessage(uploadFailedText);
    }
    co_return 0;
}

// One block the database refuses (a NUL in its text, a value out of range) used to fail its
// whole batch, and oldest first, every batch after it for good. A refused batch is halved until
// the refused blocks stand alone; those are set aside here and the rest is sent. Each accepted
// part is marked at once, so a later failure loses nothing already sent.
QCoro::Task<CollectorService::UploadOutcome> CollectorService::uploadSettingAsideRefused(QList<ActivityBlock> batch)
{
    QPointer<CollectorService> self(this);
    UploadOutcome outcome;
    std::optional<QString> refusal;
    try {
        const QList<QUuid> ids = co_await m_sync->uploadBlocks(batch);
        if (!self) co_return outcome;
        m_store->markUploaded(ids, m_clock.now());
        outcome.accepted = ids;
        co_return outcome;
    } catch (const HttpError& error) {
        if (!error.isDataRefusal()) throw;
        refusal = error.code().value_or(QString());
    }
    if (!self) co_return outcome;
    if (batch.size() == 1) {
        m_store->setAside({batch.first().id}, *refusal, m_clock.now());
        outcome.setAside = 1;
        co_return outcome;
    }
    const qsizetype half = batch.size() / 2;
    const UploadOutcome first = co_await uploadSettingAsideRefused(batch.mid(0, half));
    if (!self) co_return outcome;
    const UploadOutcome second = co_await uploadSettingAsideRefused(batch.mid(half));
    outcome.accepted = first.accepted + second.accepted;
    outcome.setAside = first.setAside + second.setAside;
    co_return outcome;
}

QString CollectorService::setAsideMessage(int count)
{
    return QStringLiteral("서버가 받지 않는 활동 기록 %1개를 이 컴퓨터에 따로 보관했어요").arg(count);
}

void CollectorService::refreshPendingBlockCount()
{
    int count = 0;
    int setAside = m_setAsideBlockCount;
    try {
        count = int(m_store->pendingBlocks().size());
        setAside = m_store->setAsideCount();
    } catch (...) {
        count = 0;
    }
    setPendingBlockCount(count);
    if (setAside != m_setAsideBlockCount) {
        m_setAsideBlockCount = setAside;
        Q_EMIT setAsideBlockCountChanged();
    }
}

QCoro::Task<void> CollectorService::refreshOtherDevices(bool force)
{
    if (!m_sync->isSignedIn()) {
        if (!m_otherDeviceBlocks.isEmpty()) {
            m_otherDeviceBlocks.clear();
            Q_EMIT otherDeviceBlocksChanged();
            Q_EMIT changed();
        }
        co_return;
    }
    const QDateTime fetchAt = m_clock.now();
    if (!force && m_lastOtherDevicesFetchAt
        && m_lastOtherDevicesFetchAt->secsTo(fetchAt) < otherDevicesSpacingSeconds)
        co_return;
    if (m_otherDevicesFetchRunning) {
        // Concurrent callers share the fetch in flight.
        co_await qCoro(this, &CollectorService::otherDevicesFetchFinished);
        co_return;
    }
    m_otherDevicesFetchRunning = true;
    QPointer<CollectorService> self(this);
    co_await fetchOtherDevices(fetchAt);
    if (!self) co_return;
    m_otherDevicesFetchRunning = false;
    Q_EMIT otherDevicesFetchFinished();
}

QCoro::Task<void> CollectorService::fetchOtherDevices(QDateTime fetchAt)
{
    QPointer<CollectorService> self(this);
    if (!m_lastDeviceTouchAt || m_lastDeviceTouchAt->secsTo(fetchAt) >= deviceTouchSpacingSeconds) {
        const bool touched = co_await m_sync->touchDevice(m_device);
        if (!self) co_return;
        if (touched) m_lastDeviceTouchAt = fetchAt;
    }
    try {
        QList<ActivityBlock> blocks =
            co_await m_sync->fetchOtherDeviceBlocks(fetchAt, m_device.id, QTimeZone::systemTimeZone());
        if (!self) co_return;
        m_defaults.setText(lastOtherDevicesResultKey,
                           diagnosticsTime(fetchAt) + QStringLiteral(" blocks=") + QString::number(blocks.size()));
        m_lastOtherDevicesFetchAt = fetchAt;
        if (blocks != m_otherDeviceBlocks) {
            m_otherDeviceBlocks = std::move(blocks);
            Q_EMIT otherDeviceBlocksChanged();
            Q_EMIT changed();
        }
    } catch (...) {
        if (!self) co_return;
        m_defaults.setText(lastOtherDevicesErrorKey,
                           diagnosticsTime(fetchAt) + QLatin1Char(' ') + describe(std::current_exception()));
    }
    rebuildTodaySummary();
}

QCoro::Task<void> CollectorService::requestLiveLabels()
{
    if (!m_liveClient || !m_sync->isSignedIn()) co_return;
    QPointer<CollectorService> self(this);
    m_defaults.setText(lastLiveCallAtKey, diagnosticsTime(m_clock.now()));
    FocusLiveResult result;
    try {
        result = co_await m_liveClient->fetchLive();
    } catch (...) {
        if (self)
            m_defaults.setText(lastLiveActivityErrorKey, diagnosticsTime(m_clock.now()) + QLatin1Char(' ')
                                                             + describe(std::current_exception()));
        co_return;
    }
    if (!self) co_return;
    m_defaults.setText(lastLiveResultKey, diagnosticsTime(m_clock.now()) + QStringLiteral(" latest=")
                                              + (result.latest ? QStringLiteral("true") : QStringLiteral("false"))
                                              + QStringLiteral(" labels=") + QString::number(result.labels.size()));
    if (result.latest) {
        m_defaults.setText(lastLiveActivitySummaryKey, result.latest->summary);
        m_defaults.setDate(lastLiveActivityEndedAtKey, result.latest->endedAt);
        if (m_liveActivity != result.latest) {
            m_liveActivity = result.latest;
            Q_EMIT liveActivityChanged();
            Q_EMIT changed();
        }
    }
    if (!result.labels.isEmpty()) {
        QList<LocalStore::LiveLabel> labels;
        labels.reserve(result.labels.size());
        for (const BlockActivityLabel& label : result.labels)
            labels.append(LocalStore::LiveLabel{label.id, label.summary, label.confidence, label.projectId});
        try {
            m_store->applyLiveLabels(labels);
        } catch (...) {
            m_defaults.setText(lastLiveStoreErrorKey, describe(std::current_exception()));
        }
        rebuildTodaySummary();
        NotificationCenter::instance().post(Notifications::localBlocksReclassified);
    }
}

QList<ActivityBlock> CollectorService::blocksForDay(const QDateTime& day) const
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    QList<ActivityBlock> local = m_store->blocks(day, zone);
    QSet<QUuid> localIds;
    for (ActivityBlock& block : local) {
        block.deviceId = m_device.id;
        localIds.insert(block.id);
    }

    const QDate wantedDay = day.toTimeZone(zone).date();
    QList<ActivityBlock> others;
    for (const ActivityBlock& block : m_otherDeviceBlocks) {
        if (localIds.contains(block.id) || block.isAway()) continue;
        if (block.startedAt.toTimeZone(zone).date() != wantedDay) continue;
        others.append(block);
    }
    if (others.isEmpty()) return local;

    QList<ActivityBlock> toMerge;
    QList<ActivityBlock> localAway;
    for (const ActivityBlock& block : local) (block.isAway() ? localAway : toMerge).append(block);
    toMerge.append(others);
    QList<ActivityBlock> result = resolveDeviceOverlaps(toMerge);
    for (const ActivityBlock& away : localAway) {
        const bool covered = std::any_of(others.cbegin(), others.cend(),
                                         [&](const ActivityBlock& other) { return overlaps(away, other); });
        if (!covered) result.append(away);
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const ActivityBlock& a, const ActivityBlock& b) { return a.startedAt < b.startedAt; });
    return result;
}

void CollectorService::runRetention()
{
    try {
        m_store->purge(m_clock.now(), retentionDays);
    } catch (...) {
        // The next pass runs six hours later.
    }
}

QCoro::Task<void> CollectorService::uploadAfterWake()
{
    QPointer<CollectorService> self(this);
    co_await uploadPendingBlocks();
    if (!self) co_return;
    refreshPendingBlockCount();
}

QCoro::Task<void> CollectorService::uploadAllPending()
{
    QPointer<CollectorService> self(this);
    std::optional<QUuid> oldestBefore;
    for (;;) {
        QList<ActivityBlock> pending;
        try {
            pending = m_store->pendingBlocks();
        } catch (...) {
            break;
        }
        // The oldest block still first: the last batch was neither taken nor set aside.
        if (pending.isEmpty() || pending.first().id == oldestBefore) break;
        oldestBefore = pending.first().id;
        co_await uploadPendingBlocks();
        if (!self) co_return;
        refreshPendingBlockCount();
    }
    refreshPendingBlockCount();
}

} // namespace corvel
