#include "SettingsRig.h"

#include "QtPrinters.h"
#include "RunSync.h"

#include "backend/DateHelpers.h"
#include "backend/OwnerFileAuthStorage.h"
#include "backend/SupabaseSync.h"
#include "core/UserDefaults.h"
#include "platform/InstalledAppsSource.h"
#include "settings/AppIdentityResolver.h"
#include "settings/DevicesSectionModel.h"
#include "settings/DiagnosticsSnapshot.h"
#include "settings/OCRExclusionSectionModel.h"
#include "collect/OCRExclusionStore.h"
#include "settings/SettingsTab.h"
#include "ui/ToastController.h"

#include <QClipboard>
#include <QDir>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QtCore/qtestsupport_core.h>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;
using State = LoginItemService::LoginItemState;

TEST(SettingsTab, RawValuesExactOnly)
{
    EXPECT_EQ(allSettingsTabs().size(), 8);
    for (const auto tab : allSettingsTabs()) EXPECT_EQ(settingsTabFromWire(toWire(tab)), tab);
    EXPECT_EQ(settingsTabFromWire(u"exclusion"), SettingsTab::exclusion);
    for (const auto* text : {"Exclusion", "ABOUT", "", " account", "settings"})
        EXPECT_EQ(settingsTabFromWire(QString::fromLatin1(text)), std::nullopt) << text;
    EXPECT_EQ(settingsTabTitle(SettingsTab::devices), QStringLiteral("기록 중인 컴퓨터"));
}

// --- diagnostics

namespace {

DiagnosticsSnapshot baseSnapshot()
{
    DiagnosticsSnapshot s;
    s.version = QStringLiteral("1.4.2");
    s.build = QStringLiteral("57");
    s.bundlePath = QStringLiteral("/opt/corvel/bin/CorvelFocus");
    s.systemVersion = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    s.isSignedIn = true;
    s.screenRecording = true;
    s.accessibility = false;
    s.loginItem = State::on;
    s.pendingBlockCount = 0;
    s.isPaused = false;
    return s;
}

} // namespace

TEST(DiagnosticsSnapshot, ReportWithoutBreadcrumbs)
{
    UserDefaults defaults;
    auto snapshot = baseSnapshot();
    snapshot.breadcrumbs = diagnosticsBreadcrumbs(defaults);
    ASSERT_EQ(snapshot.breadcrumbs.size(), 9);
    EXPECT_EQ(snapshot.reportText(), QStringLiteral("Corvel Focus 진단 정보\n"
                                                    "버전: 1.4.2 (57)\n"
                                                    "설치 위치: /opt/corvel/bin/CorvelFocus\n"
                                                    "Linux: Debian GNU/Linux 12 (bookworm)\n"
                                                    "로그인: 됨\n"
                                                    "화면 기록 권한: 허용\n"
                                                    "손쉬운 사용 권한: 거부\n"
                                                    "자동 시작: 켜짐\n"
                                                    "수집 상태: 수집 중\n"
                                                    "안 올라간 기록: 0개\n"
                                                    "최근 판정 기록: 없음"));
}

TEST(DiagnosticsSnapshot, BreadcrumbsInFixedOrderActivityOnlyAsLength)
{
    UserDefaults defaults;
    // Written out of order; an empty text counts as absent.
    defaults.setInteger(QStringLiteral("loginItemStatusRaw"), 1);
    defaults.setDate(QStringLiteral("lastCompressedAt"), QDateTime(QDate(2025, 3, 5), QTime(0, 7, 0, 450), Qt::UTC));
    defaults.setText(QStringLiteral("lastLiveResult"), QStringLiteral("ok\n두 번째 줄"));
    defaults.setText(QStringLiteral("lastLiveActivityError"), QString());
    defaults.setText(QStringLiteral("lastLiveActivitySummary"), QStringLiteral("보고서 초안 쓰는 중"));
    defaults.setText(QStringLiteral("lastLiveDecodeFailure"), QStringLiteral("{\"summary\":\"비밀 문서 편집\"}"));

    auto snapshot = baseSnapshot();
    snapshot.loginItem = State::needsApproval;
    snapshot.isPaused = true;
    snapshot.isSignedIn = false;
    snapshot.pendingBlockCount = 12;
    snapshot.breadcrumbs = diagnosticsBreadcrumbs(defaults);
    const QString report = snapshot.reportText();
    const QStringList lines = report.split(u'\n');
    EXPECT_FALSE(report.endsWith(u'\n'));
    EXPECT_EQ(lines.mid(4, 6), (QStringList{"로그인: 안 됨", "화면 기록 권한: 허용", "손쉬운 사용 권한: 거부",
                                            "자동 시작: 승인 대기", "수집 상태: 쉬는 중", "안 올라간 기록: 12개"}));
    EXPECT_EQ(lines.mid(10), (QStringList{"최근 판정 기록:",
                                          "  lastLiveResult: ok",
                                          "두 번째 줄",
                                          "  lastLiveActivitySummary: (11자)",
                                          "  lastLiveDecodeFailure: (22자)",
                                          "  lastCompressedAt: 2025-03-05T00:07:00Z",
                                          "  loginItemStatusRaw: 1"}));
    // Nothing of what the user did reaches the report.
    EXPECT_FALSE(report.contains(QStringLiteral("보고서"))) << report.toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("비밀"))) << report.toStdString();
}

TEST(DiagnosticsSnapshot, OnlyTheLoginStatus_EndsWithItsLine)
{
    UserDefaults defaults;
    defaults.setInteger(QStringLiteral("loginItemStatusRaw"), 1);
    auto snapshot = baseSnapshot();
    snapshot.breadcrumbs = diagnosticsBreadcrumbs(defaults);
    EXPECT_TRUE(snapshot.reportText().endsWith(QStringLiteral("\n최근 판정 기록:\n  loginItemStatusRaw: 1")));
    EXPECT_EQ(snapshot.reportText().count(u'\n'), 11);
    EXPECT_EQ(appBuildNumber(), QStringLiteral("0"));
}

// --- devices

TEST(DevicesSection, AgeTexts)
{
    const QTimeZone seoul = kstTimeZone();
    // 2025-03-05 14:00 in Seoul.
    const QDateTime now(QDate(2025, 3, 5), QTime(5, 0), Qt::UTC);
    const auto ago = [&](qint64 seconds) { return ISO8601Formatter(true).format(now.addSecs(-seconds)); };
    const struct {
        const char* name;
        QString lastSeen;
        QDateTime now;
        QString text;
    } cases[] = {
        {"119 s", ago(119), now, "방금 기록"},
        {"future", ago(-600), now, "방금 기록"},
        {"120 s", ago(120), now, "2분 전 기록"},
        {"3,599 s", ago(3599), now, "59분 전 기록"},
        {"3,600 s", ago(3600), now, "1시간 전 기록"},
        {"11 h 59 min", ago(43'199), now, "11시간 전 기록"},
        {"12 h", ago(43'200), now, "3월 5일 02:00 기록"},
        {"2 h, past midnight", "2025-03-04T14:30:00.000Z", QDateTime(QDate(2025, 3, 4), QTime(16, 30), Qt::UTC),
         "3월 4일 23:30 기록"},
        {"no fraction", "2025-03-05T04:50:00Z", now, "10분 전 기록"},
        {"garbage", "어제쯤", now, "기록 시각 모름"},
        {"date only", "2025-03-05", now, "기록 시각 모름"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DevicesSectionModel::ageText(c.lastSeen, c.now, seoul), c.text) << c.name;
}

TEST(DevicesSection, CollectPreference_TrueUnlessAStoredBoolean)
{
    UserDefaults defaults;
    const QString key = QStringLiteral("focus.collectOnThisMac");
    EXPECT_TRUE(collectOnThisMacPreference(defaults));
    defaults.setText(key, QStringLiteral("false"));
    EXPECT_TRUE(collectOnThisMacPreference(defaults));
    defaults.setInteger(key, 0);
    EXPECT_TRUE(collectOnThisMacPreference(defaults));
    defaults.setBool(key, false);
    EXPECT_FALSE(collectOnThisMacPreference(defaults));
    defaults.setBool(key, true);
    EXPECT_TRUE(collectOnThisMacPreference(defaults));
}

class DevicesSectionTest : public SettingsRig {
protected:
    void seedDevices()
    {
        harness.backend.insertRows(QStringLiteral("focus_devices"),
                                   QJsonArray{deviceRow(QStringLiteral("mac-other"), QStringLiteral("집 노트북"), 30),
                                              deviceRow(harness.device.id, harness.device.name, 600)});
    }

    QStringList statuses(DevicesSectionModel& model)
    {
        QStringList texts;
        for (const auto& row : model.rows()->rows()) texts << row.name + QStringLiteral(": ") + row.status;
        return texts;
    }
};

TEST_F(DevicesSectionTest, FirstLoadFailureOffersReloadThenTheListKeepsThroughALaterFailure)
{
    SettingsViewModel page(services());
    std::unique_ptr<DevicesSectionModel> model(page.makeDevices(nullptr));
    harness.backend.fail(FakeBackend::Failure::ServerError, QStringLiteral("/rest/v1/focus_devices"));
    runSync(model->loadNow());
    EXPECT_TRUE(model->loadFailed());
    EXPECT_EQ(model->rows()->rowCount(), 0);

    seedDevices();
    runSync(model->loadNow());
    EXPECT_FALSE(model->loadFailed());
    EXPECT_EQ(statuses(*model), (QStringList{"집 노트북: 방금 기록", "테스트 맥: 10분 전 기록"}));
    EXPECT_TRUE(model->rows()->rows()[1].isThisDevice);
    EXPECT_FALSE(model->rows()->rows()[0].isThisDevice);

    harness.backend.fail(FakeBackend::Failure::ServerError, QStringLiteral("/rest/v1/focus_devices"));
    runSync(model->loadNow());
    EXPECT_FALSE(model->loadFailed());
    EXPECT_EQ(model->rows()->rowCount(), 2);

    // A successful load of nothing shows nothing: no list and no reload.
    harness.backend.clearRows(QStringLiteral("focus_devices"));
    runSync(model->loadNow());
    EXPECT_FALSE(model->loadFailed());
    EXPECT_EQ(model->rows()->rowCount(), 0);
}

TEST_F(DevicesSectionTest, SwitchPausesWithoutEndAndResumesATimedPause)
{
    seedDevices();
    SettingsViewModel page(services());
    std::unique_ptr<DevicesSectionModel> model(page.makeDevices(nullptr));
    runSync(model->loadNow());
    auto& collector = harness.collector();
    collector.pause(harness.clock.now().addSecs(3600));

    model->setCollectsHere(true);
    EXPECT_FALSE(collector.isPaused());
    EXPECT_EQ(collector.pausedUntil(), std::nullopt);
    EXPECT_EQ(harness.defaults.boolValue(QStringLiteral("focus.collectOnThisMac")), true);

    model->setCollectsHere(false);
    EXPECT_TRUE(collector.isPaused());
    EXPECT_EQ(collector.pausedUntil(), std::nullopt);
    EXPECT_FALSE(model->collectsHere());
    EXPECT_EQ(statuses(*model), (QStringList{"집 노트북: 방금 기록", "테스트 맥: 기록 꺼 둠"}));
}

// --- installed applications and the exclusion section

TEST(OCRExclusionSection, FilteredApps)
{
    const QList<InstalledApp> apps{{"org.gnome.TextEditor", "텍스트 편집기"},
                                   {"firefox", "Firefox Web Browser"},
                                   {"org.kde.kate", "Kate"},
                                   {"spaced", " Spaced Name"}};
    const auto ids = [&](const QString& query) {
        QStringList found;
        for (const auto& app : OCRExclusionSectionModel::filteredApps(apps, query)) found << app.bundleId;
        return found;
    };
    const struct {
        QString query;
        QStringList ids;
    } cases[] = {
        {"", {"org.gnome.TextEditor", "firefox", "org.kde.kate", "spaced"}},
        {"  \t", {"org.gnome.TextEditor", "firefox", "org.kde.kate", "spaced"}},
        {"\n", {}},
        {"fire", {"firefox"}},
        {"KATE", {"org.kde.kate"}},
        {"편집", {"org.gnome.TextEditor"}},
        {" S", {"spaced"}},
        {"gnome", {}}, // the id is never searched
    };
    for (const auto& c : cases) EXPECT_EQ(ids(c.query), c.ids) << c.query.toStdString();
}

class InstalledAppsTest : public SettingsRig {};

TEST_F(InstalledAppsTest, ScanOneEntryPerIdShownOnlySortedIgnoringCase)
{
    const QString user = dir.filePath(QStringLiteral("user/applications"));
    const QString system = applicationsFolder();
    writeDesktopEntry(system, QStringLiteral("org.example.Dup"), "Name=System Copy\n");
    writeDesktopEntry(user, QStringLiteral("org.example.Dup"), "Name=User Copy\n");
    writeDesktopEntry(system, QStringLiteral("alpha"), "Name=Alpha\n");
    writeDesktopEntry(system, QStringLiteral("bravo"), "Name=bravo\n");
    writeDesktopEntry(system, QStringLiteral("charlie"), "Name=charlie\n");
    writeDesktopEntry(system, QStringLiteral("other-charlie"), "Name=charlie\n");
    writeDesktopEntry(system, QStringLiteral("helper"), "Name=Helper\nNoDisplay=true\n");
    writeDesktopEntry(system, QStringLiteral("gone"), "Name=Gone\nHidden=true\n");
    writeDesktopEntry(system, QStringLiteral("link"), "Name=Link\nType=Link\n");
    writeDesktopEntry(dir.filePath(QStringLiteral("user/applications/kde")), QStringLiteral("tool"), "Name=Tool\n");

    DesktopInstalledAppsSource source({user, system, dir.filePath(QStringLiteral("missing"))});
    const QList<InstalledApp> apps = runSync(source.scan());
    QStringList seen;
    for (const auto& app : apps) seen << app.bundleId + QStringLiteral("=") + app.name;
    // The first folder wins an id; entries in sub-folders count under their joined id.
    EXPECT_EQ(seen, (QStringList{"alpha=Alpha", "bravo=bravo", "charlie=charlie", "other-charlie=charlie",
                                 "kde-tool=Tool", "org.example.Dup=User Copy"}));
}

TEST_F(InstalledAppsTest, ResolverCachesHitsOnlyAndGivesKoreanNames)
{
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::red);
    const QString iconPath = dir.filePath(QStringLiteral("app.png"));
    ASSERT_TRUE(image.save(iconPath));
    writeDesktopEntry(applicationsFolder(), QStringLiteral("org.gnome.Nautilus"),
                      "Name=Files\nName[ko]=파일\nIcon=" + iconPath.toUtf8() + "\n");

    AppIdentityResolver resolver(entries);
    EXPECT_EQ(resolver.displayName(QStringLiteral("org.gnome.Nautilus")), QStringLiteral("파일"));
    ASSERT_TRUE(resolver.icon(QStringLiteral("org.gnome.Nautilus")).has_value());
    EXPECT_TRUE(resolver.iconSource(QStringLiteral("org.gnome.Nautilus")).startsWith(QStringLiteral("image://appicon/")));
    AppIconProvider provider(&resolver);
    QSize size;
    EXPECT_EQ(provider.requestImage(QStringLiteral("org.gnome.Nautilus"), &size, QSize(18, 18)).size(), QSize(18, 18));

    // A miss asks again: the application installed since is found.
    EXPECT_EQ(resolver.displayName(QStringLiteral("org.kde.kate")), std::nullopt);
    EXPECT_EQ(resolver.icon(QStringLiteral("org.kde.kate")), std::nullopt);
    EXPECT_EQ(resolver.iconSource(QStringLiteral("org.kde.kate")), QString());
    DesktopEntryIndex fresh({applicationsFolder()});
    AppIdentityResolver later(fresh);
    EXPECT_EQ(later.displayName(QStringLiteral("org.kde.kate")), std::nullopt);
    // The index notices the folder changed (its time, in milliseconds).
    QTest::qWait(20);
    writeDesktopEntry(applicationsFolder(), QStringLiteral("org.kde.kate"), "Name=Kate\n");
    EXPECT_EQ(later.displayName(QStringLiteral("org.kde.kate")), QStringLiteral("Kate"));

    // A hit stays even when the entry goes.
    QTest::qWait(20);
    QFile::remove(QDir(applicationsFolder()).filePath(QStringLiteral("org.gnome.Nautilus.desktop")));
    EXPECT_EQ(resolver.displayName(QStringLiteral("org.gnome.Nautilus")), QStringLiteral("파일"));
}

TEST_F(InstalledAppsTest, SectionRowsFollowTheStoreAndThePickerClosesAfterAdding)
{
    writeDesktopEntry(applicationsFolder(), QStringLiteral("org.keepassxc.KeePassXC"), "Name=KeePassXC\n");
    writeDesktopEntry(applicationsFolder(), QStringLiteral("bitwarden"), "Name=Bitwarden\n");
    harness.defaults.setTextList(OCRExclusionStore::defaultsKey, {QStringLiteral("org.kde.kate")});
    apps.apps = {{"org.gnome.TextEditor", "텍스트 편집기"}, {"org.kde.kate", "Kate"}};

    SettingsViewModel page(services());
    std::unique_ptr<OCRExclusionSectionModel> model(page.makeExclusion(nullptr));
    ASSERT_EQ(model->userRows()->rowCount(), 1);
    ASSERT_TRUE(waitUntil([&] { return model->identitiesResolved(); }));
    // No desktop entry names it here: the identifier's last part, as a name.
    EXPECT_EQ(model->userRows()->rows()[0].name, QStringLiteral("Kate"));
    // Named ones first, by name; then the rest by id.
    const QStringList order = model->defaultOrder();
    ASSERT_EQ(order.size(), 10);
    EXPECT_EQ(order.mid(0, 3), (QStringList{"bitwarden", "org.keepassxc.KeePassXC", "1password"}));

    runSync(model->scanAndOpen());
    EXPECT_TRUE(model->isPickingApp());
    EXPECT_EQ(apps.scans, 1);
    ASSERT_EQ(model->pickerRows()->rowCount(), 2);
    EXPECT_FALSE(model->pickerRows()->rows()[0].excluded);
    EXPECT_TRUE(model->pickerRows()->rows()[1].excluded);

    model->setQuery(QStringLiteral("텍스트"));
    EXPECT_EQ(model->pickerRows()->rowCount(), 1);
    int inserted = 0;
    QObject::connect(model->userRows(), &QAbstractItemModel::rowsInserted, [&] { ++inserted; });
    model->add(QStringLiteral("org.gnome.TextEditor"));
    EXPECT_FALSE(model->isPickingApp());
    EXPECT_EQ(inserted, 1);
    EXPECT_EQ(page.exclusionStore().bundleIds(), (QStringList{"org.gnome.TextEditor", "org.kde.kate"}));

    // Opening again scans again and keeps the query.
    runSync(model->scanAndOpen());
    EXPECT_EQ(apps.scans, 2);
    EXPECT_EQ(model->query(), QStringLiteral("텍스트"));
    EXPECT_TRUE(model->pickerRows()->rows()[0].excluded);

    model->remove(QStringLiteral("org.kde.kate"));
    model->remove(QStringLiteral("org.gnome.TextEditor"));
    EXPECT_EQ(model->userRows()->rowCount(), 0);
    // Ten ids, eight applications: each is listed once.
    QStringList names;
    for (const AppRow& row : model->defaultRows()->rows()) names << row.name;
    EXPECT_EQ(names.size(), 8);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size()) << names.join(", ").toStdString();
}

// --- the page's own operations

class SettingsPageTest : public SettingsRig {};

TEST_F(SettingsPageTest, SignOutPausesAndReturnsToOnboarding_AFailureKeepsBoth)
{
    harness.defaults.setBool(SettingsViewModel::onboardingCompletedKey, true);
    SettingsViewModel page(services());
    EXPECT_EQ(page.selectedTab(), SettingsTab::account);
    EXPECT_FALSE(page.toast()->isShown());

    harness.backend.respond(FakeResponse::json(500, QJsonObject{{"msg", "down"}}), QStringLiteral("/auth/v1/logout"));
    runSync(page.signOutNow());
    EXPECT_EQ(page.toast()->message(), QStringLiteral("로그아웃하지 못했어요. 잠시 후 다시 시도해 주세요."));
    EXPECT_FALSE(page.isSigningOut());
    EXPECT_FALSE(harness.collector().isPaused());
    EXPECT_EQ(harness.defaults.boolValue(SettingsViewModel::onboardingCompletedKey), true);
    EXPECT_TRUE(harness.sync().isSignedIn());

    page.toast()->dismiss();
    runSync(page.signOutNow());
    EXPECT_FALSE(page.toast()->isShown());
    EXPECT_FALSE(page.isSigningOut());
    EXPECT_TRUE(harness.collector().isPaused());
    EXPECT_EQ(harness.collector().pausedUntil(), std::nullopt);
    EXPECT_EQ(harness.defaults.boolValue(SettingsViewModel::onboardingCompletedKey), false);
    EXPECT_FALSE(harness.sync().isSignedIn());
}

TEST_F(SettingsPageTest, ASessionKeptInAFile_IsSaidWithItsPlaceOnTheAccountTab)
{
    const QString path = dir.filePath("local-backend/app-session.json");
    struct Case {
        const char* what;
        std::shared_ptr<AuthStorage> storage;
        bool signedIn;
        QString note;
    };
    const Case cases[] = {
        { "in the secret service", std::make_shared<MemoryAuthStorage>(), true, {} },
        { "in the file", std::make_shared<OwnerFileAuthStorage>(path), true,
          QStringLiteral("열려 있는 키링이 없어 로그인을 데이터 옆 파일에 보관해요. 이 컴퓨터에서 내 계정만 읽을 수 있어요: ") + path },
        { "signed out", std::make_shared<OwnerFileAuthStorage>(dir.filePath("other/app-session.json")), false, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SupabaseSync::Environment environment;
        environment.storage = c.storage;
        environment.defaults = &harness.defaults;
        SupabaseSync sync(harness.backend.url(), harness.backend.anonKey(), SupabaseSync::SessionUserIdProvider{},
                          SupabaseSync::BlockUploader{}, environment);
        auto s = services();
        s.sync = &sync;
        SettingsViewModel page(s);
        int changes = 0;
        QObject::connect(&page, &SettingsViewModel::accountChanged, [&] { ++changes; });
        if (c.signedIn) {
            runSync(sync.signIn(testEmail, testPassword));
            EXPECT_GT(changes, 0);
        }
        EXPECT_EQ(page.sessionFileNote(), c.note);
    }
}

TEST_F(SettingsPageTest, SignOutFinishesItsWritesWhenThePageGoesMeanwhile)
{
    harness.defaults.setBool(SettingsViewModel::onboardingCompletedKey, true);
    auto page = std::make_unique<SettingsViewModel>(services());
    // The gate replaces the page as soon as the sign-in flag falls.
    QObject::connect(&harness.sync(), &SupabaseSync::isSignedInChanged, [&](bool signedIn) {
        if (!signedIn) page.reset();
    });
    auto task = page->signOutNow();
    runSync(std::move(task));
    EXPECT_EQ(page, nullptr);
    EXPECT_TRUE(harness.collector().isPaused());
    EXPECT_EQ(harness.defaults.boolValue(SettingsViewModel::onboardingCompletedKey), false);
}

TEST_F(SettingsPageTest, RequestNowToastsPerAnswerAndClearsItsFlag)
{
    SettingsViewModel page(services());
    const struct {
        FakeResponse response;
        QString toast;
    } cases[] = {
        {FakeResponse::json(200, true), "다음 정리 때 바로 반영돼요"},
        {FakeResponse::json(200, false), "AI를 연결하면 한 시간마다 정리돼요"},
        {FakeResponse::json(500, QJsonObject{{"message", "boom"}}), "요청하지 못했어요. 잠시 후 다시 시도해 주세요."},
        {FakeResponse::json(200, QStringLiteral("yes")), "요청하지 못했어요. 잠시 후 다시 시도해 주세요."},
    };
    for (const auto& c : cases) {
        const FakeResponse response = c.response;
        harness.backend.onRpc(QStringLiteral("hanil_request_now"),
                              [response](const FakeRequest&, std::optional<QUuid>) { return response; });
        bool sawBusy = false;
        const auto connection = QObject::connect(&page, &SettingsViewModel::busyChanged,
                                                 [&] { sawBusy = sawBusy || page.isRequestingNow(); });
        runSync(page.requestHanilNowNow());
        QObject::disconnect(connection);
        EXPECT_TRUE(sawBusy);
        EXPECT_FALSE(page.isRequestingNow());
        EXPECT_EQ(page.toast()->message(), c.toast);
    }
    EXPECT_EQ(harness.backend.requestsTo(QStringLiteral("/rest/v1/rpc/hanil_request_now")).size(), 4);
}

TEST_F(SettingsPageTest, BrowserTestToastsItsMessage_DiagnosticsGoToTheClipboard)
{
    SettingsViewModel page(services());
    runSync(page.testBrowserConnectionNow());
    EXPECT_EQ(page.toast()->message(), QStringLiteral("브라우저를 먼저 열어 주세요"));
    EXPECT_FALSE(page.isConnectingBrowser());

    page.selectTab(QStringLiteral("ABOUT"));
    EXPECT_EQ(page.selectedTab(), SettingsTab::account);
    page.selectTab(QStringLiteral("about"));
    EXPECT_EQ(page.selectedTab(), SettingsTab::about);

    QGuiApplication::clipboard()->setText(QStringLiteral("이전 내용"));
    harness.defaults.setText(QStringLiteral("lastLiveActivitySummary"), QStringLiteral("메일 쓰는 중"));
    page.copyDiagnostics();
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_EQ(copied, page.diagnosticsSnapshot().reportText());
    EXPECT_TRUE(copied.contains(QStringLiteral("설치 위치: /opt/corvel/bin/CorvelFocus\n")));
    EXPECT_TRUE(copied.contains(QStringLiteral("로그인: 됨\n")));
    EXPECT_TRUE(copied.contains(QStringLiteral("  lastLiveActivitySummary: (7자)")));
    EXPECT_EQ(page.toast()->message(), QStringLiteral("진단 정보를 복사했어요"));
}

TEST(ExclusionNames, ReadableFromTheIdentifierWithoutAnEntry)
{
    const struct {
        const char* id;
        const char* name;
    } cases[] = {
        {"bitwarden", "Bitwarden"},
        {"org.gnome.Settings", "GNOME 설정"},
        {"com.bitwarden.desktop", "Bitwarden"},
        {"com.example.vault", "Vault"},
        {"com.example.notes.desktop", "Notes"},
        {"org.example.Notes", "Notes"},
        {"1password", "1Password"},
        {"Gimp-2.10", "Gimp-2.10"},
        {"org.keepassxc.KeePassXC", "KeePassXC"},
    };
    for (const auto& c : cases) EXPECT_EQ(readableAppName(QString::fromUtf8(c.id)), QString::fromUtf8(c.name)) << c.id;
}

TEST_F(SettingsPageTest, SettingsThatCannotBeKept_AreSaidOnThePage)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A folder where the settings file belongs: nothing chosen here can be kept.
    const QString path = folder.filePath(QStringLiteral("settings.json"));
    ASSERT_TRUE(QDir().mkpath(path));
    UserDefaults blocked(path);
    SettingsServices s = services();
    s.defaults = &blocked;
    SettingsViewModel page(std::move(s));
    const QString said = QStringLiteral("설정을 저장하지 못했어요. 설정 파일 자리에 폴더가 있어요 (%1)").arg(path);
    EXPECT_EQ(page.toast()->message(), said);
    page.toast()->dismiss();
    blocked.setBool(QStringLiteral("focus.some.choice"), true);
    EXPECT_EQ(page.toast()->message(), said);
}
