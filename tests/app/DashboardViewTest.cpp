#include "AppFixture.h"
#include "QmlScene.h"
#include "RunSync.h"

#include "backend/SupabaseSync.h"

#include "app/AppUpdateChecker.h"
#include "app/DashboardContent.h"
#include "app/DashboardGateModel.h"
#include "app/DashboardWindowModel.h"
#include "calendar/GoogleCalendarSectionModel.h"
#include "calendar/GoogleCalendarService.h"
#include "ui/ThemeColor.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QtCore/qtestsupport_core.h>

using namespace corvel;
using namespace corvel::test;

namespace {

QObject* findPopup(QObject* root)
{
    for (auto* child : root->findChildren<QObject*>()) {
        if (child->inherits("QQuickPopup") && child->property("checker").isValid()) return child;
    }
    return nullptr;
}

} // namespace

using DashboardViewTest = DashboardFixture;

TEST_F(DashboardViewTest, DashboardShowsInBothAppearancesAndASidebarClickStoresTheRoute)
{
    for (const auto appearance : { Appearance::Light, Appearance::Dark }) {
        QmlScene scene(appearance, QSize(960, 700));
        auto* root = scene.load("app/DashboardRootView.qml", { { "content", QVariant::fromValue(content.get()) } }, true);
        ASSERT_TRUE(root) << scene.warnings().join('\n').toStdString();
        scene.settle(200);
        ASSERT_EQ(content->gate()->screen(), DashboardGateModel::Screen::Dashboard);
        scene.screenshot("dashboard");

        auto* projects = findItem(root, "sidebar-projects");
        ASSERT_TRUE(projects);
        scene.click(*projects);
        scene.settle();
        EXPECT_EQ(harness.defaults.text(DashboardWindowModel::storedRouteKey), QStringLiteral("projects"));
        EXPECT_EQ(content->window()->route(), DashboardRoute::Projects);
        content->window()->select("dayPlan");
        scene.settle();
        EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join('\n').toStdString();
    }
}

// The completed list replaces the plan's list; "할일" in the sidebar, chosen again, brings the
// list back as the breadcrumb does.
TEST_F(DashboardViewTest, ChoosingTheTodoRouteAgainLeavesTheCompletedList)
{
    QmlScene scene(Appearance::Light, QSize(960, 700));
    auto* root = scene.load("app/DashboardRootView.qml", { { "content", QVariant::fromValue(content.get()) } }, true);
    ASSERT_TRUE(root) << scene.warnings().join('\n').toStdString();
    content->window()->select("plan");
    scene.settle(200);
    QObject* page = nullptr;
    for (QQuickItem* item : root->findChildren<QQuickItem*>()) {
        const QVariant value = item->property("page");
        if (value.isValid() && value.value<QObject*>() && value.value<QObject*>()->inherits("corvel::PlanPageModel"))
            page = value.value<QObject*>();
    }
    ASSERT_TRUE(page);
    page->setProperty("showingCompleted", true);
    scene.settle(100);
    ASSERT_TRUE(findItem(root, "breadcrumb") && findItem(root, "breadcrumb")->isVisible());

    auto* todos = findItem(root, "sidebar-plan");
    ASSERT_TRUE(todos);
    scene.click(*todos);
    scene.settle(100);
    EXPECT_FALSE(page->property("showingCompleted").toBool());
    EXPECT_FALSE(findItem(root, "breadcrumb") && findItem(root, "breadcrumb")->isVisible());
    EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join('\n').toStdString();
}

TEST_F(DashboardViewTest, SettingsRouteShowsTheSettingsPageAfreshEachTime)
{
    QmlScene scene(Appearance::Light, QSize(960, 700));
    auto* root = scene.load("app/DashboardRootView.qml", { { "content", QVariant::fromValue(content.get()) } }, true);
    ASSERT_TRUE(root) << scene.warnings().join('\n').toStdString();
    content->window()->select("settings");
    scene.settle(200);
    ASSERT_TRUE(findItem(root, "settings-sidebar"));
    // A refused quick-add key shows on the startup tab while it stays refused.
    scene.click(*findItem(root, "settings-tab-startup"));
    scene.settle();
    ASSERT_TRUE(findItem(root, "startup-quick-add-taken"));
    EXPECT_FALSE(findItem(root, "startup-quick-add-taken")->isVisible());
    environment.setQuickAddKeyTaken(true);
    scene.settle();
    EXPECT_TRUE(findItem(root, "startup-quick-add-taken")->isVisible());
    scene.click(*findItem(root, "settings-tab-about"));
    scene.settle();
    ASSERT_TRUE(findItem(root, "about-copy-diagnostics"));
    scene.screenshot("dashboard-settings");

    // Another route and back: the page starts again on its first tab.
    content->window()->select("plan");
    scene.settle();
    content->window()->select("settings");
    scene.settle(200);
    EXPECT_FALSE(findItem(root, "about-copy-diagnostics"));
    EXPECT_TRUE(findItem(root, "settings-sign-out"));
    EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join('\n').toStdString();
}

TEST_F(DashboardViewTest, SettingsCalendarTabShowsTheCalendarConnection)
{
    QmlScene scene(Appearance::Dark, QSize(960, 700));
    auto* root = scene.load("app/DashboardRootView.qml", { { "content", QVariant::fromValue(content.get()) } }, true);
    ASSERT_TRUE(root) << scene.warnings().join('\n').toStdString();
    content->window()->select("settings");
    scene.settle(200);
    scene.click(*findItem(root, "settings-tab-calendar"));
    scene.settle(200);
    EXPECT_FALSE(findItem(root, "settings-calendar-pending"));
    auto* detail = findItem(root, "calendar-detail");
    ASSERT_TRUE(detail);
    // The section reads the status on showing and shows what the one service says.
    GoogleCalendarService& calendar = environment.calendar();
    ASSERT_TRUE(waitUntil([&] { return calendar.status().kind != GoogleCalendarStatus::Kind::Unknown; }, 30'000));
    scene.settle();
    EXPECT_EQ(detail->property("text").toString(), GoogleCalendarSectionModel::statusDetail(calendar.status()));
    scene.screenshot("dashboard-settings-calendar");
    EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join('\n').toStdString();
}

TEST_F(DashboardViewTest, EscapeDoesNotCloseTheUpdateSheet)
{
    for (const auto appearance : { Appearance::Light, Appearance::Dark }) {
        QmlScene scene(appearance, QSize(960, 700));
        auto* root = scene.load("app/DashboardRootView.qml", { { "content", QVariant::fromValue(content.get()) } }, true);
        ASSERT_TRUE(root);
        content->updateChecker()->applyConfig({ AppConfigRow { "999.0", {}, QStringLiteral("https://example.com/get"), {} } });
        scene.settle(300);
        auto* sheet = findPopup(root);
        ASSERT_TRUE(sheet);
        EXPECT_TRUE(sheet->property("visible").toBool());
        scene.screenshot("update-sheet");

        for (const auto type : { QEvent::KeyPress, QEvent::KeyRelease }) {
            QKeyEvent key(type, Qt::Key_Escape, Qt::NoModifier);
            QGuiApplication::sendEvent(&scene.window(), &key);
        }
        scene.settle();
        EXPECT_TRUE(sheet->property("visible").toBool());
        EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join('\n').toStdString();
    }
}

TEST_F(DashboardViewTest, SignedOutShowsOnboardingPlace)
{
    runSync(harness.sync().signOut());
    QmlScene scene(Appearance::Light, QSize(960, 700));
    ASSERT_TRUE(scene.load("app/DashboardRootView.qml", { { "content", QVariant::fromValue(content.get()) } }, true));
    scene.settle();
    EXPECT_EQ(content->gate()->screen(), DashboardGateModel::Screen::Onboarding);
    EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join('\n').toStdString();
}

TEST_F(DashboardViewTest, TrayPanelShowsTheStartupError)
{
    QmlScene scene(Appearance::Light, QSize(300, 140));
    auto* view = scene.load("app/StartupErrorView.qml", { { "errorText", QStringLiteral("활동 기록 저장소를 열지 못했어요") } });
    ASSERT_TRUE(view);
    view->setWidth(260);
    scene.settle();
    scene.screenshot("startup-error");
    EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join('\n').toStdString();
}
