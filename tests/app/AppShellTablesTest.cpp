#include "app/AppDelegate.h"
#include "app/AppUpdateChecker.h"
#include "app/DashboardRoute.h"
#include "app/MenuBarIcon.h"
#include "app/StartupPlan.h"
#include "backend/BackendConfig.h"
#include "core/NotificationCenter.h"
#include "core/UserDefaults.h"
#include "platform/SingleInstance.h"
#include "platform/PermissionStatus.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QJsonObject>
#include <QUrl>

#include <gtest/gtest.h>

using namespace corvel;

TEST(DashboardRoute, StoredTextMapsToRoute)
{
    const struct {
        QString text;
        DashboardRoute route;
    } cases[] = {
        { "dayPlan", DashboardRoute::DayPlan }, { "plan", DashboardRoute::Plan },
        { "projects", DashboardRoute::Projects }, { "goals", DashboardRoute::Goals },
        { "record", DashboardRoute::Record }, { "settings", DashboardRoute::Settings },
        { "today", DashboardRoute::DayPlan }, { "hanil", DashboardRoute::Projects },
        { "reports", DashboardRoute::Record },
        // Another letter case, empty or unknown text: the plan.
        { "DayPlan", DashboardRoute::Plan }, { "SETTINGS", DashboardRoute::Plan },
        { "", DashboardRoute::Plan }, { "calendar", DashboardRoute::Plan },
    };
    for (const auto& c : cases) EXPECT_EQ(DashboardRoutes::fromStoredText(c.text), c.route) << c.text.toStdString();
}

TEST(DashboardRoute, RawValuesRoundTripAndOnlyExactTextParses)
{
    for (const auto route : DashboardRoutes::all())
        EXPECT_EQ(DashboardRoutes::fromRawValue(DashboardRoutes::rawValue(route)), route);
    EXPECT_FALSE(DashboardRoutes::fromRawValue(u"today"));
    EXPECT_FALSE(DashboardRoutes::fromRawValue(u"Plan"));
    EXPECT_EQ(DashboardRoutes::all().size(), 6);
    EXPECT_EQ(DashboardRoutes::title(DashboardRoute::DayPlan), QStringLiteral("하루 계획"));
    EXPECT_EQ(DashboardRoutes::title(DashboardRoute::Record), QStringLiteral("기록"));
}

TEST(AppDelegateUrlPasses, ChoosesOneLinkByPassOrder)
{
    using Pass = AppDelegate::UrlPass;
    const struct {
        QStringList links;
        Pass pass;
        QString url;
        QString route;
    } cases[] = {
        { { "corvelfocus://add", "corvel://google-auth-callback?code=1" }, Pass::GoogleCallback,
          "corvel://google-auth-callback?code=1", "" },
        { { "corvelfocus://plan", "corvelfocus://add" }, Pass::QuickAdd, "corvelfocus://add", "" },
        { { "corvelfocus://today", "corvelfocus://plan" }, Pass::Route, "corvelfocus://today", "today" },
        { { "corvelfocus://plan/x?y=1#z" }, Pass::Route, "corvelfocus://plan/x?y=1#z", "plan" },
        { { "corvelfocus://today?from=widget" }, Pass::Route, "corvelfocus://today?from=widget", "today" },
        // Letter case, other schemes and hosts, no host, no scheme, malformed: ignored.
        { { "CorvelFocus://plan" }, Pass::None, "", "" },
        { { "corvelfocus://PLAN" }, Pass::None, "", "" },
        { { "Corvel://google-auth-callback" }, Pass::None, "", "" },
        { { "corvel://add" }, Pass::None, "", "" },
        { { "corvelfocus://settings" }, Pass::None, "", "" },
        { { "corvelfocus:plan", "plan", "corvelfocus://" }, Pass::None, "", "" },
        { { "https://plan" }, Pass::None, "", "" },
        { { "corvelfocus://pl an" }, Pass::None, "", "" },
        { {}, Pass::None, "", "" },
    };
    for (const auto& c : cases) {
        const auto choice = AppDelegate::chooseURL(c.links);
        EXPECT_EQ(choice.pass, c.pass) << c.links.join(' ').toStdString();
        EXPECT_EQ(choice.url, c.url) << c.links.join(' ').toStdString();
        EXPECT_EQ(choice.route, c.route) << c.links.join(' ').toStdString();
    }
}

TEST(AppDelegateUrlPasses, HandlingSetsPendingStateAndPostsOnce)
{
    QStringList posted;
    QObject context;
    NotificationCenter::instance().observe(Notifications::openRoute, &context, [&](const QVariant&) { posted << "route"; });
    NotificationCenter::instance().observe(Notifications::openQuickAdd, &context, [&](const QVariant&) { posted << "add"; });
    QVariant callback;
    NotificationCenter::instance().observe(Notifications::googleAuthCallback, &context,
                                           [&](const QVariant& object) { callback = object; posted << "google"; });
    AppDelegate delegate;
    AppDelegate::pendingRoute.reset();
    AppDelegate::pendingQuickAdd = false;

    delegate.handleOpenURLs({ "corvelfocus://today", "corvelfocus://plan" });
    EXPECT_EQ(AppDelegate::pendingRoute, QStringLiteral("today"));
    delegate.handleOpenURLs({ "corvelfocus://add" });
    EXPECT_TRUE(AppDelegate::pendingQuickAdd);
    delegate.handleOpenURLs({ "corvel://google-auth-callback?code=abc", "corvelfocus://add" });
    EXPECT_EQ(callback.value<QUrl>(), QUrl("corvel://google-auth-callback?code=abc"));
    delegate.handleOpenURLs({ "mailto:x@example.com" });
    EXPECT_EQ(posted, (QStringList { "route", "add", "google" }));
    AppDelegate::pendingRoute.reset();
    AppDelegate::pendingQuickAdd = false;
}

TEST(StartupPlan, ModesDecideWhatStartsOrPauses)
{
    const auto normal = [](bool onboarded, bool collect) { return StartupPlan::forMode(AppMode::Normal, onboarded, collect); };
    StartupPlan nothing;
    EXPECT_EQ(StartupPlan::forMode(AppMode::TestHarness, true, true), nothing);
    EXPECT_EQ(StartupPlan::forMode(AppMode::StorageFailure, true, true), nothing);
    EXPECT_EQ(StartupPlan::forMode(AppMode::StorageFailure, false, false), nothing);

    const struct {
        bool onboarded, collect, pause, reports;
    } cases[] = {
        { true, true, false, true },
        { true, false, true, true },
        // Not onboarded: paused whatever the preference, no report notifier.
        { false, true, true, false },
        { false, false, true, false },
    };
    for (const auto& c : cases) {
        const auto plan = normal(c.onboarded, c.collect);
        EXPECT_TRUE(plan.startCollector && plan.startAIMonitor && plan.waitForSignInThenStartLocalAI);
        EXPECT_TRUE(plan.startWidgetBridge && plan.startQuickAddPanel);
        EXPECT_EQ(plan.pauseCollector, c.pause) << c.onboarded << c.collect;
        EXPECT_EQ(plan.startReportNotifier, c.reports) << c.onboarded << c.collect;
    }
}

TEST(StartupPlan, ReadsSettingsWithTheirDefaults)
{
    UserDefaults defaults;
    EXPECT_TRUE(StartupPlan::forMode(AppMode::Normal, defaults).pauseCollector); // not onboarded
    defaults.setBool("focus.onboardingCompleted", true);
    EXPECT_FALSE(StartupPlan::forMode(AppMode::Normal, defaults).pauseCollector); // preference absent
    defaults.setText("focus.collectOnThisMac", "no");
    EXPECT_FALSE(StartupPlan::forMode(AppMode::Normal, defaults).pauseCollector); // not a bool: true
    defaults.setBool("focus.collectOnThisMac", false);
    EXPECT_TRUE(StartupPlan::forMode(AppMode::Normal, defaults).pauseCollector);
}

TEST(MenuBarIcon, MissingPermissionWinsOverPause)
{
    const struct {
        bool screen, accessibility, paused;
        MenuBarIcon icon;
    } cases[] = {
        { true, true, false, MenuBarIcon::Collecting }, { true, true, true, MenuBarIcon::Paused },
        { true, false, true, MenuBarIcon::Warning },    { false, true, false, MenuBarIcon::Warning },
        { false, false, false, MenuBarIcon::Warning },
    };
    for (const auto& c : cases) {
        PermissionStatus status;
        status.screenRecording = c.screen;
        status.accessibility = c.accessibility;
        EXPECT_EQ(chooseMenuBarIcon(status, c.paused), c.icon);
    }
    for (const auto icon : { MenuBarIcon::Collecting, MenuBarIcon::Paused, MenuBarIcon::Warning }) {
        for (const bool dark : { false, true }) EXPECT_TRUE(QFile::exists(menuBarIconPath(icon, dark)));
    }
    EXPECT_TRUE(QFile::exists(appIconPath(true)));
}

// A missing permission is told by the tray's own mark with a small badge in its lower right
// corner, not by a symbol of its own; the icons are saved side by side on their panels.
TEST(MenuBarIcon, WarningIsTheMarkWithACornerBadge)
{
    constexpr int side = 88;
    QImage sheet(side * 3, side * 2, QImage::Format_ARGB32);
    QPainter painter(&sheet);
    for (const bool dark : { false, true }) {
        const QColor panel = dark ? QColor(0x2A, 0x2A, 0x2A) : QColor(0xE8, 0xE8, 0xE8);
        int column = 0;
        for (const auto icon : { MenuBarIcon::Collecting, MenuBarIcon::Paused, MenuBarIcon::Warning }) {
            const QRect cell(column++ * side, dark ? side : 0, side, side);
            painter.fillRect(cell, panel);
            painter.drawPixmap(cell, QIcon(menuBarIconPath(icon, dark)).pixmap(side, side));
        }
        const QImage warning = QIcon(menuBarIconPath(MenuBarIcon::Warning, dark)).pixmap(side, side).toImage();
        int inked = 0, badge = 0, badgeOutsideCorner = 0;
        for (int y = 0; y < warning.height(); ++y) {
            for (int x = 0; x < warning.width(); ++x) {
                const QColor c = warning.pixelColor(x, y);
                if (c.alphaF() < 0.9f) continue;
                const bool orange = c.hsvSaturationF() > 0.6f && c.hsvHueF() > 0.04f && c.hsvHueF() < 0.13f;
                if (orange) {
                    ++badge;
                    if (x < side / 2 || y < side / 2) ++badgeOutsideCorner;
                } else if (c.hsvSaturationF() < 0.2f) { // the mark's ink is a neutral with a hint of blue
                    ++inked;
                }
            }
        }
        EXPECT_GT(badge, 0) << "no badge, dark " << dark;
        EXPECT_EQ(badgeOutsideCorner, 0) << "the badge leaves its corner, dark " << dark;
        EXPECT_GT(inked, badge) << "the mark must outweigh its badge, dark " << dark;
    }
    painter.end();
    const QByteArray dir = qgetenv("CORVEL_SCREENSHOT_DIR");
    if (!dir.isEmpty()) sheet.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("tray-icons.png")));
}

TEST(CompareVersions, Table)
{
    const struct {
        QString a, b;
        int sign;
    } cases[] = {
        { "1.4.2", "1.4.10", -1 }, { "2.0", "2.0.0", 0 }, { "1.0.0", "1.0.0-beta", 0 },
        { "0.0.0", "0.0.1", -1 },  { "1..2", ".1.2.", 0 }, { "1.2b.3", "1.3", 0 },
        { "10.0", "9.9.9", 1 },    { "1.99999999999999999999", "1", 0 }, { "", "0", 0 },
        { "+1.2", "1.2", 0 },       { "-1", "0", -1 },
    };
    for (const auto& c : cases) {
        const int result = compareVersions(c.a, c.b);
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a.toStdString() << " vs " << c.b.toStdString();
    }
}

TEST(AppConfigRow, DecodesOptionalMembersAndNeedsTheMinimum)
{
    const auto row = AppConfigRow::fromJson(QJsonObject { { "min_version", "1.2" }, { "latest_version", QJsonValue() },
                                                          { "message", "" } });
    ASSERT_TRUE(row);
    EXPECT_EQ(row->minVersion, "1.2");
    EXPECT_FALSE(row->latestVersion);
    EXPECT_FALSE(row->updateUrl);
    EXPECT_EQ(row->message, QString(""));
    EXPECT_FALSE(AppConfigRow::fromJson(QJsonObject { { "latest_version", "2.0" } }));
    EXPECT_FALSE(AppConfigRow::fromJson(QJsonObject { { "min_version", 2 } }));
}

TEST(AppUpdateChecker, RequiresOnlyBelowTheFirstRowsMinimum)
{
    AppUpdateChecker checker(QStringLiteral("1.4.2"));
    checker.applyConfig({});
    EXPECT_FALSE(checker.updateRequired());
    checker.applyConfig({ AppConfigRow { "1.4.2", {}, {}, {} } });
    EXPECT_FALSE(checker.updateRequired());
    checker.applyConfig({ AppConfigRow { "1.4.10", {}, {}, {} }, AppConfigRow { "1.0", {}, {}, {} } });
    ASSERT_TRUE(checker.updateRequired());
    EXPECT_EQ(checker.messageText(), AppUpdateChecker::defaultMessage);
    // A later row that no longer requires it leaves the sheet up.
    checker.applyConfig({ AppConfigRow { "1.0", {}, {}, {} } });
    EXPECT_TRUE(checker.updateRequired());
}

TEST(AppUpdateChecker, DownloadOnlyForAnHttpsAddress)
{
    const struct {
        std::optional<QString> url;
        bool offered;
    } cases[] = {
        { "https://example.com/CorvelFocus.deb", true }, { "http://example.com/x", false },
        { "file:///bin/sh", false },                      { "javascript:alert(1)", false },
        { "https:///nohost", false },                     { "not a url", false }, { std::nullopt, false },
    };
    for (const auto& c : cases) {
        AppUpdateChecker checker(QStringLiteral("1.0"));
        checker.applyConfig({ AppConfigRow { "2.0", {}, c.url, QStringLiteral("업데이트해 주세요") } });
        EXPECT_EQ(checker.downloadUrl().isValid(), c.offered) << c.url.value_or("none").toStdString();
        EXPECT_EQ(checker.messageText(), QStringLiteral("업데이트해 주세요"));
    }
}

TEST(SingleInstanceMessage, OnlyAWellFormedMessageCarriesLinks)
{
    EXPECT_EQ(SingleInstance::decodeMessage(SingleInstance::encodeMessage({ "corvelfocus://plan", "x y" })),
              (QStringList { "corvelfocus://plan", "x y" }));
    EXPECT_EQ(SingleInstance::decodeMessage(SingleInstance::encodeMessage({})), QStringList());
    const QByteArray bad[] = {
        "", "garbage", "[]", "{}", R"({"links": "corvelfocus://plan"})", R"({"links": [1]})",
        R"({"links": ["a", null]})", QByteArray(R"({"links": [")") + QByteArray(70 * 1024, 'a') + R"("]})",
    };
    for (const auto& bytes : bad) EXPECT_FALSE(SingleInstance::decodeMessage(bytes)) << bytes.left(40).toStdString();
}

TEST(BackendOverride, OnlyHttpsOrThisMachine)
{
    const struct {
        QByteArray text;
        bool taken;
    } cases[] = {
        { "http://127.0.0.1:54321", true }, { "http://localhost:8000/", true }, { "http://[::1]:9000", true },
        { "https://backend.example.com", true }, { "http://backend.example.com", false },
        { "http://10.0.0.5:54321", false },      { "ftp://127.0.0.1", false }, { "127.0.0.1:54321", false },
        { "", false },                           { "https://", false },
    };
    for (const auto& c : cases) EXPECT_EQ(runtimeBackendURL(c.text).has_value(), c.taken) << c.text.toStdString();
}

// With a tray the window waits there, unless the user must act: a store that did not open, or,
// once the stored session was read, nobody signed in or the first run not finished.
TEST(StartupPlan, TheWindowOpensAtStartWhenTheUserMustAct)
{
    const struct {
        const char* name;
        AppMode mode;
        bool checked, signedIn, onboarded, opens;
    } cases[] = {
        {"signed in, onboarded", AppMode::Normal, true, true, true, false},
        {"signed out", AppMode::Normal, true, false, true, true},
        {"first run not finished", AppMode::Normal, true, true, false, true},
        {"session still being read", AppMode::Normal, false, false, true, false},
        {"store failed", AppMode::StorageFailure, false, false, false, true},
        {"store failed, signed in", AppMode::StorageFailure, true, true, true, true},
        {"test harness", AppMode::TestHarness, true, false, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(userMustActAtStart(c.mode, c.checked, c.signedIn, c.onboarded), c.opens) << c.name;
}
