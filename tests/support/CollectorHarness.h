#pragma once

#include "FakeBackend.h"
#include "FakeActiveWindowReader.h"
#include "FakeBrowserURLReader.h"
#include "FakeInputIdleSource.h"
#include "FakePermissionProbe.h"
#include "FakeSessionEventSource.h"
#include "Latch.h"

#include "ai/FocusLiveClient.h"
#include "collect/CollectorService.h"
#include "core/Clock.h"
#include "core/UserDefaults.h"
#include "projects/data/FocusProjectsRepository.h"

#include <QList>
#include <QRectF>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

namespace corvel::test {

class SharedDatabaseRig;

// Projects as a test sets them; counts the fetches.
class FakeProjectsRepository final : public FocusProjectsRepository {
public:
    QCoro::Task<QList<FocusProject>> fetchProjects() override;
    // Writes change `projects` as the table would.
    QCoro::Task<FocusProject> createProject(QString name, QString colorHex, std::optional<QUuid> goalId,
                                            std::optional<QString> areaDescription,
                                            QList<MappingRule> mappingRules) override;
    QCoro::Task<void> updateProject(FocusProject project) override;
    QCoro::Task<void> deleteProject(QUuid id) override;
    QCoro::Task<void> setProjectGoal(QUuid id, std::optional<QUuid> goalId) override;

    QList<FocusProject> projects;
    bool fails = false;
    int fetchCount = 0;
    // The creation (counted from 0) that fails alone; none: only `fails` decides.
    std::optional<int> failCreateAt;
    int createCount = 0;
};

// Live labels as a test sets them; counts the calls.
class FakeLiveClient final : public FocusLiveClient {
public:
    QCoro::Task<FocusLiveResult> fetchLive() override;

    FocusLiveResult result;
    bool fails = false;
    int callCount = 0;
};

// A collector over an in-memory (or file) store, the fake backend, fake sensors, a manual
// clock and its own user defaults.
class CollectorHarness {
public:
    struct Options {
        QString storePath = QStringLiteral(":memory:");
        // Empty: the defaults live in memory.
        QString defaultsPath;
        bool signedIn = true;
        // The real window reader of this display instead of the fake one.
        ActiveWindowReader* windowReader = nullptr;
        QDateTime start = QDateTime(QDate(2026, 3, 2), QTime(1, 0), Qt::UTC);
        // The backend over this shared database, its sign-ins in `sharedState`, the user a person
        // of the database; none: the backend's own tables in memory.
        SharedDatabaseRig* shared = nullptr;
        QString sharedState;
        // On a shared database: the person, already there, whose other computer this is; none: a
        // new person.
        std::optional<QUuid> sharedUser;
        // None: the test computer's identity below.
        std::optional<DeviceIdentity> device;
    };

    CollectorHarness();
    explicit CollectorHarness(Options options);
    ~CollectorHarness();

    CollectorService& collector() { return *m_collector; }
    LocalStore& store();
    SupabaseSync& sync();

    // The samples stored so far, oldest first.
    QList<Sample> samples();
    // One sampling tick at the clock's time, then the clock moves on by `advanceSeconds`.
    void tick(qint64 advanceSeconds = 30);
    void ticks(int count, qint64 advanceSeconds = 30);
    void blockCycle();
    // The rows the fake backend holds in "focus_activity_blocks".
    QJsonArray uploadedRows() const;

    ManualClock clock;
    UserDefaults defaults;
    FakeBackend backend;
    QUuid userId;
    FakeActiveWindowReader windows;
    FakeInputIdleSource input;
    FakeSessionEventSource session;
    FakeBrowserURLReader browser;
    FakePermissionProbe permissionProbe;
    FakeProjectsRepository* projects = nullptr; // owned by the collector
    FakeLiveClient* live = nullptr;             // owned by the collector
    DeviceIdentity device{QStringLiteral("mac-00000000000000aa"), QStringLiteral("테스트 맥"), std::nullopt};

    // The screen-text capture: every call and the answer it gets.
    struct OcrCall {
        std::optional<FrontmostApp> app;
        std::optional<QRectF> frame;
        QSet<QString> excluded;
    };
    QList<OcrCall> ocrCalls;
    std::optional<QString> ocrAnswer = QStringLiteral("화면 글자");
    // When set, each read answers only once it opens.
    Latch* ocrHold = nullptr;

private:
    std::unique_ptr<CollectorService> m_collector;
};

inline const QString testEmail = QStringLiteral("me@example.com");
inline const QString testPassword = QStringLiteral("secret");

// A backend owner on the fake backend with its session in memory; signed in as `signInEmail`
// (with the test password) when given.
std::unique_ptr<SupabaseSync> makeTestSync(FakeBackend& backend, std::optional<QString> signInEmail,
                                          const DeviceIdentity& device, UserDefaults* defaults);

// A block of this machine as the store keeps it.
ActivityBlock makeBlock(const QDateTime& start, qint64 seconds, const QString& app = QStringLiteral("Editor"));

} // namespace corvel::test
