#include "CollectorHarness.h"

#include "RunSync.h"
#include "SharedDatabaseRig.h"

#include "backend/AuthStorage.h"
#include "backend/SupabaseSync.h"
#include "collect/LocalStore.h"
#include "core/Error.h"
#include "platform/IdleMonitor.h"
#include "collect/PermissionMonitor.h"

#include <QCoroSignal>
#include <QJsonArray>

#include <gtest/gtest.h>

namespace corvel::test {

QCoro::Task<QList<FocusProject>> FakeProjectsRepository::fetchProjects()
{
    ++fetchCount;
    if (fails) throw Error(QStringLiteral("프로젝트를 불러오지 못했어요"));
    // Copies: QCoro 0.8 moves from an lvalue given to co_return.
    co_return QList<FocusProject>(projects);
}

QCoro::Task<FocusProject> FakeProjectsRepository::createProject(QString name, QString colorHex,
                                                                std::optional<QUuid> goalId,
                                                                std::optional<QString> areaDescription,
                                                                QList<MappingRule> mappingRules)
{
    const int attempt = createCount++;
    if (fails || failCreateAt == attempt) throw Error(QStringLiteral("프로젝트를 만들지 못했어요"));
    const FocusProject project{QUuid::createUuid(), name, colorHex, goalId, mappingRules, QStringLiteral("active"),
                               areaDescription};
    projects.append(project);
    co_return FocusProject(project);
}

QCoro::Task<void> FakeProjectsRepository::updateProject(FocusProject project)
{
    if (fails) throw Error(QStringLiteral("프로젝트를 고치지 못했어요"));
    for (FocusProject& stored : projects)
        if (stored.id == project.id) stored = project;
    co_return;
}

QCoro::Task<void> FakeProjectsRepository::setProjectGoal(QUuid id, std::optional<QUuid> goalId)
{
    if (fails) throw Error(QStringLiteral("프로젝트를 고치지 못했어요"));
    for (FocusProject& stored : projects)
        if (stored.id == id) stored.goalId = goalId;
    co_return;
}

QCoro::Task<void> FakeProjectsRepository::deleteProject(QUuid id)
{
    if (fails) throw Error(QStringLiteral("프로젝트를 지우지 못했어요"));
    projects.removeIf([&](const FocusProject& p) { return p.id == id; });
    co_return;
}

QCoro::Task<FocusLiveResult> FakeLiveClient::fetchLive()
{
    ++callCount;
    if (fails) throw Error(QStringLiteral("잠시 후 다시 시도해 주세요"));
    co_return FocusLiveResult(result);
}

CollectorHarness::CollectorHarness() : CollectorHarness(Options{}) {}

CollectorHarness::CollectorHarness(Options options)
    : clock(options.start)
    , defaults(options.defaultsPath)
{
    if (options.device) device = *options.device;
    if (options.shared) {
        EXPECT_EQ(backend.openShared(options.shared->conninfo(), options.sharedState), QString());
        userId = options.sharedUser.value_or(QUuid::createUuid());
        if (!options.sharedUser) options.shared->addPerson(testEmail, userId, testPassword);
    } else {
        userId = backend.addUser(testEmail, testPassword);
    }
    backend.listen();

    CollectorService::Parts parts;
    parts.store = std::make_unique<LocalStore>(options.storePath, clock);
    parts.sync = makeTestSync(backend, options.signedIn ? std::optional<QString>(testEmail) : std::nullopt, device,
                              &defaults);
    parts.idle = std::make_unique<IdleMonitor>(input, session);
    parts.permissions = std::make_unique<PermissionMonitor>(permissionProbe);
    parts.windowReader = options.windowReader ? options.windowReader : &windows;
    parts.browser = &browser;
    parts.session = &session;
    auto projectsRepository = std::make_unique<FakeProjectsRepository>();
    projects = projectsRepository.get();
    parts.projectsRepository = std::move(projectsRepository);
    auto liveClient = std::make_unique<FakeLiveClient>();
    live = liveClient.get();
    parts.liveClient = std::move(liveClient);
    parts.ocrCapture = [this](std::optional<FrontmostApp> app, std::optional<QRectF> frame,
                              QSet<QString> excluded) -> QCoro::Task<std::optional<QString>> {
        ocrCalls.append(OcrCall{app, frame, excluded});
        if (ocrHold) co_await qCoro(ocrHold, &Latch::opened);
        co_return std::optional<QString>(ocrAnswer);
    };
    parts.device = device;
    parts.clock = &clock;
    parts.defaults = &defaults;
    m_collector = std::make_unique<CollectorService>(std::move(parts));
}

CollectorHarness::~CollectorHarness() = default;

LocalStore& CollectorHarness::store()
{
    return m_collector->store();
}

SupabaseSync& CollectorHarness::sync()
{
    return m_collector->sync();
}

QList<Sample> CollectorHarness::samples()
{
    return store().samples(QDateTime::fromSecsSinceEpoch(0, Qt::UTC), clock.now().addYears(1));
}

void CollectorHarness::tick(qint64 advanceSeconds)
{
    runSync(m_collector->sampleTick(clock.now()));
    clock.advance(advanceSeconds);
}

void CollectorHarness::ticks(int count, qint64 advanceSeconds)
{
    for (int i = 0; i < count; ++i) tick(advanceSeconds);
}

void CollectorHarness::blockCycle()
{
    runSync(m_collector->runBlockCycle(clock.now()));
}

QJsonArray CollectorHarness::uploadedRows() const
{
    return backend.rows(QStringLiteral("focus_activity_blocks"));
}

std::unique_ptr<SupabaseSync> makeTestSync(FakeBackend& backend, std::optional<QString> signInEmail,
                                          const DeviceIdentity& device, UserDefaults* defaults)
{
    SupabaseSync::Environment environment;
    environment.storage = std::make_shared<MemoryAuthStorage>();
    environment.device = device;
    environment.defaults = defaults;
    auto sync = std::make_unique<SupabaseSync>(backend.url(), backend.anonKey(), SupabaseSync::SessionUserIdProvider{},
                                               SupabaseSync::BlockUploader{}, environment);
    if (signInEmail) runSync(sync->signIn(*signInEmail, testPassword));
    return sync;
}

ActivityBlock makeBlock(const QDateTime& start, qint64 seconds, const QString& app)
{
    ActivityBlock b;
    b.id = QUuid::createUuid();
    b.startedAt = start;
    b.endedAt = start.addSecs(seconds);
    b.appName = app;
    return b;
}

} // namespace corvel::test
