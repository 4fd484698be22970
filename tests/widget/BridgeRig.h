#pragma once

#include "CollectorHarness.h"
#include "FakeWidgetCenter.h"
#include "RunSync.h"
#include "WidgetFolderFixture.h"
#include "../menubar/FakeFocusSource.h"

#include "app/DashboardEnvironment.h"
#include "backend/BackendError.h"
#include "backend/SupabaseSync.h"
#include "core/Task.h"
#include "collect/PermissionMonitor.h"
#include "core/UuidText.h"
#include "menubar/MenuBarFocusViewModel.h"
#include "menubar/SupabaseMenuBarFocusSource.h"
#include "widget/bridge/WidgetBridge.h"
#include "widget/exchange/SystemWidgetCenter.h"

#include <QFuture>
#include <QJsonArray>
#include <QPromise>

#include <memory>

namespace corvel::test {

// A bridge over a collector on the fake backend (signed in), the environment's menu-bar and
// plan models, a fresh shared folder, a focus source and widget centre the test controls, and
// sleeps that last until the test releases them.
class BridgeTest : public WidgetFolderTest {
protected:
    void SetUp() override
    {
        WidgetFolderTest::SetUp();
        folder = files();
        env = std::make_unique<DashboardEnvironment>(harness.sync(), harness.collector(), harness.defaults);
    }

    void TearDown() override
    {
        bridge.reset();
        releaseSleeps();
        env.reset();
        WidgetFolderTest::TearDown();
    }

    struct Options {
        bool withFolder = true;
        bool backendSource = false; // the real source on the fake backend
        bool systemCenter = false;  // the real widget centre of the folder (`center` stays null)
    };

    WidgetBridge& makeBridge(Options options)
    {
        std::unique_ptr<WidgetReloading> centerOwned;
        if (options.systemCenter) {
            centerOwned = std::make_unique<SystemWidgetCenter>(folder);
            center = nullptr;
        } else {
            auto fake = std::make_unique<FakeWidgetCenter>();
            center = fake.get();
            centerOwned = std::move(fake);
        }
        std::shared_ptr<MenuBarFocusSource> used;
        if (options.backendSource)
            used = std::make_shared<SupabaseMenuBarFocusSource>(harness.sync());
        else
            used = source;
        WidgetBridge::Dependencies d{options.withFolder ? std::optional<WidgetFiles>(*folder) : std::nullopt,
                                     harness.collector(),
                                     harness.sync(),
                                     env->menuBarFocus(),
                                     env->planModel(),
                                     used,
                                     std::move(centerOwned),
                                     harness.defaults,
                                     harness.clock,
                                     {},
                                     {},
                                     {}};
        d.sleep = [this](std::chrono::milliseconds duration) -> QCoro::Task<void> {
            sleeps.append(duration);
            auto promise = std::make_shared<QPromise<void>>();
            promise->start();
            pendingSleeps.append(promise);
            QFuture<void> released = promise->future();
            co_await released;
        };
        d.removeRequestFile = [this](const QString& path) {
            if (keptFiles.contains(path.section(u'/', -1)))
                return false;
            const bool removed = folder->removeRequestFile(path);
            if (removed)
                removedFiles.append(path.section(u'/', -1));
            return removed;
        };
        bridge = std::make_unique<WidgetBridge>(std::move(d));
        return *bridge;
    }
    WidgetBridge& makeBridge() { return makeBridge(Options{}); }

    void releaseSleeps()
    {
        const auto pending = std::move(pendingSleeps);
        pendingSleeps.clear();
        for (const auto& promise : pending)
            promise->finish();
        QCoreApplication::processEvents();
    }

    // Starts the bridge and waits for its first refresh.
    void startAndSettle()
    {
        int refreshes = 0;
        const auto connection =
            QObject::connect(bridge.get(), &WidgetBridge::refreshed, bridge.get(), [&refreshes] { ++refreshes; });
        bridge->start();
        const bool done = waitUntil([&] { return refreshes == 1; });
        QObject::disconnect(connection);
        ASSERT_TRUE(done);
        QCoreApplication::processEvents();
    }

    // A sample of another application: the current activity changes, which no widget must see
    // at once.
    void switchApplication(const QString& name)
    {
        harness.permissionProbe.screenRecording = true;
        harness.input.seconds = 3;
        runSync(harness.collector().permissions().refresh());
        harness.windows.app = FrontmostApp{name, QStringLiteral("org.example.") + name, 1};
        harness.windows.window = FocusedWindow{name + QStringLiteral(" window"), QRectF(0, 0, 800, 600)};
        harness.tick(0);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    void refreshAndWait() { runSync(bridge->refresh()); }

    Todo todo(const QString& title, double position)
    {
        Todo t;
        t.id = QUuid::createUuid();
        t.title = title;
        t.isActive = true;
        t.position = position;
        t.createdAt = QDateTime::fromSecsSinceEpoch(1'700'000'000 + qint64(position), Qt::UTC);
        return t;
    }

    WidgetRequest request(WidgetRequestAction action, const QUuid& todoId, qint64 ageSeconds = 5, qint64 attempts = 0)
    {
        WidgetRequest r;
        r.id = QUuid::createUuid();
        r.todoId = todoId;
        r.createdAt = harness.clock.now().addSecs(-ageSeconds);
        r.attempts = attempts;
        r.action = action;
        EXPECT_TRUE(folder->writeRequest(r).ok());
        return r;
    }

    QString requestPath(const WidgetRequest& r) const { return folder->requestsPath() + u'/' + r.fileName(); }
    bool requestExists(const WidgetRequest& r) const { return QFileInfo::exists(requestPath(r)); }
    std::optional<WidgetRequest> requestOnDisk(const WidgetRequest& r) const
    {
        QFile f(requestPath(r));
        if (!f.open(QIODevice::ReadOnly))
            return std::nullopt;
        return WidgetRequest::fromBytes(f.readAll());
    }

    std::optional<WidgetSnapshot> snapshotOnDisk() const { return folder->readSnapshot(); }

    // A row of "todos" for the harness's user.
    QUuid insertTodo(const QString& title, double position)
    {
        const QUuid id = QUuid::createUuid();
        harness.backend.insertRows(QStringLiteral("todos"),
                                   QJsonArray{QJsonObject{{"id", canonicalUuidText(id)},
                                                          {"user_id", canonicalUuidText(harness.userId)},
                                                          {"title", title},
                                                          {"is_active", true},
                                                          {"is_completed", false},
                                                          {"position", position},
                                                          {"created_at", "2026-03-01T00:00:00.000Z"}}});
        return id;
    }

    static std::exception_ptr offline() { return std::make_exception_ptr(NetworkError(QNetworkReply::RemoteHostClosedError)); }
    static std::exception_ptr postgrest(int status, const char* code)
    {
        const QByteArray body = QByteArray(R"({"code":")") + code + R"(","message":"x"})";
        return std::make_exception_ptr(HttpError(status, body));
    }

    CollectorHarness harness;
    std::unique_ptr<DashboardEnvironment> env;
    std::optional<WidgetFiles> folder;
    std::shared_ptr<FakeFocusSource> source = std::make_shared<FakeFocusSource>();
    FakeWidgetCenter* center = nullptr;
    std::unique_ptr<WidgetBridge> bridge;
    QList<std::chrono::milliseconds> sleeps;
    QList<std::shared_ptr<QPromise<void>>> pendingSleeps;
    QSet<QString> keptFiles; // file names whose removal fails
    QStringList removedFiles; // request files the bridge carried out and removed, by name
};

} // namespace corvel::test
