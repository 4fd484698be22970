#pragma once

#include "CollectorHarness.h"
#include "FakeBrowserLinkProbe.h"
#include "FakeBrowserURLReader.h"
#include "FakeDesktopSettingsOpener.h"
#include "FakeInstalledAppsSource.h"
#include "FakePermissionProbe.h"
#include "FakePermissionRequester.h"

#include "ai/LocalAIRunner.h"
#include "backend/DateHelpers.h"
#include "backend/SupabaseSync.h"
#include "hanil/HanilScheduler.h"
#include "hanil/SupabaseHanilRepository.h"
#include "platform/DesktopEntryIndex.h"
#include "platform/LoginItemBackend.h"
#include "settings/LoginItemService.h"
#include "settings/SettingsViewModel.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace corvel::test {

// The settings page over a collector on the fake backend: the login item in a temporary
// autostart folder, the hanil scheduler on the backend, fake browser, probes and installed
// applications, and one applications folder of desktop entries.
class SettingsRig : public ::testing::Test {
protected:
    SettingsRig()
    {
        QDir().mkpath(applicationsFolder());
    }

    QString applicationsFolder() const { return dir.filePath(QStringLiteral("applications")); }
    QString autostartFolder() const { return dir.filePath(QStringLiteral("autostart")); }

    void writeDesktopEntry(const QString& folder, const QString& id, const QByteArray& body)
    {
        QDir().mkpath(folder);
        QFile file(QDir(folder).filePath(id + QStringLiteral(".desktop")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\n" + body);
    }

    // A row of "focus_devices" for the signed-in user, last seen `agoSeconds` before the clock.
    QJsonObject deviceRow(const QString& deviceId, const QString& name, qint64 agoSeconds)
    {
        return QJsonObject{{"user_id", harness.userId.toString(QUuid::WithoutBraces)},
                           {"device_id", deviceId},
                           {"name", name},
                           {"last_seen_at", ISO8601Formatter(true).format(harness.clock.now().addSecs(-agoSeconds))}};
    }

    SettingsServices services()
    {
        SettingsServices s;
        s.sync = &harness.sync();
        s.collector = &harness.collector();
        s.defaults = &harness.defaults;
        s.loginItem = &loginItem;
        s.hanilScheduler = &scheduler;
        s.localAI = &localAI;
        // The real check runs a login shell, which could outlive a short test.
        s.detectNode = []() -> QCoro::Task<NodeRuntime::Status> {
            co_return NodeRuntime::Status::ready(QStringLiteral("/usr/bin/node"), QStringLiteral("v22.3.0"));
        };
        s.browser = &browser;
        s.makeHanilRepository = [this] { return std::make_unique<SupabaseHanilRepository>(harness.sync()); };
        s.permissionProbe = &probe;
        s.browserProbe = &browserProbe;
        s.settingsOpener = &opener;
        s.permissionRequester = &requester;
        s.desktop = Desktop::X11;
        s.installedApps = &apps;
        s.desktopEntries = &entries;
        s.clock = &harness.clock;
        s.zone = kstTimeZone();
        s.thisDeviceId = harness.device.id;
        s.bundlePath = QStringLiteral("/opt/corvel/bin/CorvelFocus");
        s.systemVersion = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
        s.quit = [this] { ++quits; };
        return s;
    }

    QTemporaryDir dir;
    CollectorHarness harness;
    XdgLoginItemBackend loginBackend{autostartFolder(), QStringLiteral("/opt/corvel/bin/CorvelFocus")};
    LoginItemService loginItem{loginBackend, harness.defaults};
    SupabaseHanilRepository hanilRepository{harness.sync()};
    HanilScheduler scheduler{hanilRepository, harness.defaults, harness.clock};
    LocalAIRunner localAI{harness.sync(), harness.defaults};
    FakeBrowserURLReader browser;
    FakePermissionProbe probe;
    FakeBrowserLinkProbe browserProbe;
    FakeDesktopSettingsOpener opener;
    FakePermissionRequester requester;
    FakeInstalledAppsSource apps;
    DesktopEntryIndex entries{QStringList{applicationsFolder()}};
    int quits = 0;
};

} // namespace corvel::test
