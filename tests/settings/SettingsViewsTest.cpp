#include "SettingsRig.h"

#include "QmlScene.h"
#include "RunSync.h"

#include "backend/DateHelpers.h"
#include "collect/OCRExclusionStore.h"
#include "platform/ocr/ScreenOCR.h"
#include "settings/OCRExclusionSectionModel.h"
#include "ui/ToastController.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QtCore/qtestsupport_core.h>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Every tab of the page in both appearances, each driven once through its own control.
class SettingsViewsTest : public SettingsRig {
protected:
    struct Page {
        std::unique_ptr<QmlScene> scene;
        QQuickItem* root = nullptr;
        std::unique_ptr<SettingsViewModel> model;
    };

    Page open(Appearance appearance, const QString& tab, Desktop desktop = Desktop::X11)
    {
        Page page;
        SettingsServices s = services();
        s.desktop = desktop;
        page.model = std::make_unique<SettingsViewModel>(s);
        page.scene = std::make_unique<QmlScene>(appearance, QSize(860, 620));
        page.root = page.scene->load("settings/SettingsView.qml", {{"model", QVariant::fromValue(page.model.get())}}, true);
        if (!page.root) {
            ADD_FAILURE() << page.scene->warnings().join('\n').toStdString();
            return page;
        }
        page.scene->settle();
        if (auto* button = findItem(page.root, QStringLiteral("settings-tab-") + tab)) page.scene->click(*button);
        page.scene->settle(100);
        EXPECT_EQ(page.model->selectedTabText(), tab);
        return page;
    }

    QQuickItem* find(Page& page, const QString& name)
    {
        // Popups live in the window's overlay, outside the page's own tree.
        QQuickItem* item = findItem(page.root, name);
        return item ? item : findItem(page.scene->window().contentItem(), name);
    }

    void click(Page& page, const QString& name)
    {
        QQuickItem* item = find(page, name);
        ASSERT_TRUE(item) << name.toStdString();
        ASSERT_TRUE(item->isVisible()) << name.toStdString();
        page.scene->click(*item);
        page.scene->settle();
    }

    void expectNoWarnings(Page& page)
    {
        EXPECT_TRUE(page.scene->warnings().isEmpty()) << page.scene->warnings().join('\n').toStdString();
    }

    static const char* suffix(Appearance appearance) { return appearance == Appearance::Light ? "light" : "dark"; }
};

TEST_F(SettingsViewsTest, AccountTab_SignOutPausesAndResetsOnboarding)
{
    for (const auto appearance : {Appearance::Light, Appearance::Dark}) {
        harness.defaults.setBool(SettingsViewModel::onboardingCompletedKey, true);
        harness.collector().setPaused(false);
        if (!harness.sync().isSignedIn()) runSync(harness.sync().signIn(testEmail, testPassword));
        auto page = open(appearance, QStringLiteral("account"));
        ASSERT_TRUE(page.root);
        auto* button = find(page, QStringLiteral("settings-sign-out"));
        ASSERT_TRUE(button);
        EXPECT_EQ(button->property("text").toString(), QStringLiteral("로그아웃"));
        // The tab says which account is signed in.
        auto* email = find(page, QStringLiteral("settings-account-email"));
        ASSERT_TRUE(email);
        EXPECT_TRUE(email->isVisible());
        EXPECT_EQ(email->property("text").toString(), testEmail);
        page.scene->screenshot(QStringLiteral("settings-account"));
        click(page, QStringLiteral("settings-sign-out"));
        ASSERT_TRUE(waitUntil([&] { return !page.model->isSigningOut(); }));
        EXPECT_TRUE(harness.collector().isPaused());
        EXPECT_EQ(harness.defaults.boolValue(SettingsViewModel::onboardingCompletedKey), false);
        EXPECT_FALSE(harness.sync().isSignedIn());
        page.scene->settle();
        EXPECT_FALSE(email->isVisible());
        expectNoWarnings(page);
    }
}

TEST_F(SettingsViewsTest, AITab_ShowsTheConnections)
{
    for (const auto appearance : {Appearance::Light, Appearance::Dark}) {
        harness.backend.clearRequests();
        auto page = open(appearance, QStringLiteral("ai"));
        ASSERT_TRUE(page.root);
        ASSERT_TRUE(waitUntil([&] { return !harness.backend.requestsTo("/functions/v1/ai-account").isEmpty(); }));
        page.scene->settle(200);
        page.scene->screenshot(QStringLiteral("settings-ai"));
        // Another tab drops the section and its model.
        click(page, QStringLiteral("settings-tab-account"));
        expectNoWarnings(page);
    }
}

TEST_F(SettingsViewsTest, PermissionsTab_ConnectRunsTheBrowserTest)
{
    browserProbe.answer = BrowserURLReader::AutomationLinkStatus::disconnected;
    probe.screenRecording = true;
    for (const auto appearance : {Appearance::Light, Appearance::Dark}) {
        auto page = open(appearance, QStringLiteral("permissions"));
        ASSERT_TRUE(page.root);
        ASSERT_TRUE(waitUntil([&] {
            auto* connect = find(page, QStringLiteral("permission-connect-browser"));
            return connect && connect->isVisible();
        }));
        page.scene->settle(100);
        page.scene->screenshot(QStringLiteral("settings-permissions"));
        click(page, QStringLiteral("permission-connect-browser"));
        ASSERT_TRUE(waitUntil([&] { return page.model->toast()->isShown(); }));
        EXPECT_EQ(page.model->toast()->message(), QStringLiteral("브라우저를 먼저 열어 주세요"));
        EXPECT_FALSE(page.model->isConnectingBrowser());
        expectNoWarnings(page);
    }
}

TEST_F(SettingsViewsTest, CalendarTab_PlaceholderUntilTheSectionExists)
{
    for (const auto appearance : {Appearance::Light, Appearance::Dark}) {
        auto page = open(appearance, QStringLiteral("calendar"));
        ASSERT_TRUE(page.root);
        auto* pending = find(page, QStringLiteral("settings-calendar-pending"));
        ASSERT_TRUE(pending);
        EXPECT_TRUE(pending->isVisible());
        page.scene->screenshot(QStringLiteral("settings-calendar"));
        expectNoWarnings(page);
    }
}

TEST_F(SettingsViewsTest, DevicesTab_ListAndTheSwitch)
{
    harness.backend.insertRows(QStringLiteral("focus_devices"),
                               QJsonArray{deviceRow(QStringLiteral("mac-1"), QStringLiteral("집 노트북"), 30),
                                          deviceRow(harness.device.id, harness.device.name, 7200),
                                          deviceRow(QStringLiteral("mac-2"), QStringLiteral("사무실 데스크톱"), 200'000)});
    for (const auto appearance : {Appearance::Light, Appearance::Dark}) {
        harness.defaults.remove(QStringLiteral("focus.collectOnThisMac"));
        harness.collector().setPaused(false);
        auto page = open(appearance, QStringLiteral("devices"));
        ASSERT_TRUE(page.root);
        ASSERT_TRUE(waitUntil([&] {
            auto* list = find(page, QStringLiteral("devices-list"));
            return list && list->isVisible();
        }));
        page.scene->settle(100);
        auto* toggle = find(page, QStringLiteral("devices-collect-switch"));
        ASSERT_TRUE(toggle);
        EXPECT_TRUE(toggle->property("on").toBool());
        page.scene->screenshot(QStringLiteral("settings-devices"));

        click(page, QStringLiteral("devices-collect-switch"));
        EXPECT_FALSE(toggle->property("on").toBool());
        EXPECT_TRUE(harness.collector().isPaused());
        EXPECT_EQ(harness.defaults.boolValue(QStringLiteral("focus.collectOnThisMac")), false);
        EXPECT_TRUE(find(page, QStringLiteral("devices-explanation"))->property("text").toString().startsWith(u"이 컴퓨터는"));
        page.scene->screenshot(QStringLiteral("settings-devices-off"));
        expectNoWarnings(page);
    }
}

TEST_F(SettingsViewsTest, DevicesTab_AFailedFirstLoadOffersTheReloadButton)
{
    harness.backend.fail(FakeBackend::Failure::ServerError, QStringLiteral("/rest/v1/focus_devices"));
    auto page = open(Appearance::Dark, QStringLiteral("devices"));
    ASSERT_TRUE(page.root);
    ASSERT_TRUE(waitUntil([&] {
        auto* reload = find(page, QStringLiteral("devices-reload"));
        return reload && reload->isVisible();
    }));
    page.scene->settle(100);
    page.scene->screenshot(QStringLiteral("settings-devices-failed"));

    harness.backend.insertRows(QStringLiteral("focus_devices"),
                               QJsonArray{deviceRow(harness.device.id, harness.device.name, 60)});
    click(page, QStringLiteral("devices-reload"));
    ASSERT_TRUE(waitUntil([&] { return find(page, QStringLiteral("devices-list"))->isVisible(); }));
    EXPECT_FALSE(find(page, QStringLiteral("devices-reload"))->isVisible());
    expectNoWarnings(page);
}

// Each row of the list has an icon and a name, its identifier under it in small type, and a
// quiet cross to take it out. The always-excluded ones are listed once under the footnote, whose
// count is theirs, and nowhere offer a control that would change nothing.
TEST_F(SettingsViewsTest, ExclusionTab_RemoveThenPickAndAdd)
{
    apps.apps = {{"org.gnome.TextEditor", "텍스트 편집기"}, {"org.kde.kate", "Kate"}, {"firefox", "Firefox"}};
    writeDesktopEntry(applicationsFolder(), QStringLiteral("org.kde.kate"), "Name=Kate\n");
    for (const auto appearance : {Appearance::Light, Appearance::Dark}) {
        harness.defaults.setTextList(OCRExclusionStore::defaultsKey, {QStringLiteral("bitwarden"), QStringLiteral("com.example.vault"),
                                                                      QStringLiteral("org.kde.kate")});
        auto page = open(appearance, QStringLiteral("exclusion"));
        ASSERT_TRUE(page.root);
        ASSERT_TRUE(waitUntil([&] {
            auto* kate = find(page, QStringLiteral("exclusion-name-org.kde.kate"));
            return kate && kate->property("text").toString() == QStringLiteral("Kate");
        }));
        page.scene->settle(100);
        page.scene->screenshot(QStringLiteral("settings-exclusion"));
        const auto shown = [&](const QString& name) {
            QQuickItem* item = find(page, name);
            return item && item->isVisible();
        };
        // An application this computer has no entry for: a readable name, a plain window mark,
        // the identifier under it.
        EXPECT_EQ(find(page, QStringLiteral("exclusion-name-com.example.vault"))->property("text").toString(), QStringLiteral("Vault"));
        EXPECT_TRUE(shown(QStringLiteral("exclusion-icon-com.example.vault")));
        EXPECT_TRUE(shown(QStringLiteral("exclusion-id-com.example.vault")));
        EXPECT_TRUE(shown(QStringLiteral("exclusion-id-org.kde.kate")));
        // Always excluded: not among the removable rows.
        EXPECT_FALSE(shown(QStringLiteral("exclusion-remove-bitwarden")));
        // The remove control is a quiet cross, not a red word.
        QQuickItem* remove = find(page, QStringLiteral("exclusion-remove-com.example.vault"));
        ASSERT_TRUE(remove);
        EXPECT_EQ(remove->property("text").toString(), QString());
        EXPECT_LE(remove->width(), 24);

        click(page, QStringLiteral("disclosureHeader"));
        page.scene->settle(200);
        QQuickItem* footnote = find(page, QStringLiteral("exclusion-defaults"));
        // Each application once, though some go by two ids.
        QSet<QString> applications;
        for (const QString& id : ScreenOCR::alwaysExcludedBundleIds()) applications.insert(readableAppName(id));
        EXPECT_TRUE(footnote->property("title").toString().contains(QString::number(applications.size())));
        int rows = 0;
        for (const QString& id : ScreenOCR::alwaysExcludedBundleIds())
            if (shown(QStringLiteral("exclusion-name-") + id)) ++rows;
        EXPECT_EQ(rows, applications.size());
        page.scene->screenshot(QStringLiteral("settings-exclusion-always"));
        click(page, QStringLiteral("disclosureHeader"));

        click(page, QStringLiteral("exclusion-remove-com.example.vault"));
        EXPECT_EQ(page.model->exclusionStore().bundleIds(), (QStringList{"bitwarden", "org.kde.kate"}));

        click(page, QStringLiteral("exclusion-pick"));
        ASSERT_TRUE(waitUntil([&] {
            auto* picker = find(page, QStringLiteral("exclusion-add-firefox"));
            return picker && picker->isVisible();
        }));
        page.scene->settle(300);
        page.scene->screenshot(QStringLiteral("settings-exclusion-picker"));
        click(page, QStringLiteral("exclusion-add-firefox"));
        page.scene->settle(300);
        EXPECT_EQ(page.model->exclusionStore().bundleIds(), (QStringList{"bitwarden", "firefox", "org.kde.kate"}));
        EXPECT_EQ(harness.defaults.textList(OCRExclusionStore::defaultsKey), (QStringList{"bitwarden", "firefox", "org.kde.kate"}));
        auto* add = find(page, QStringLiteral("exclusion-add-firefox"));
        EXPECT_TRUE(!add || !add->isVisible());
        expectNoWarnings(page);
    }
}

TEST_F(SettingsViewsTest, StartupTab_SwitchWritesThenHidesTheEntry_RequestNowAndSchedule)
{
    const QString entry = loginBackend.entryPath();
    for (const auto appearance : {Appearance::Light, Appearance::Dark}) {
        QFile::remove(entry);
        harness.defaults.remove(HanilScheduler::enabledKey);
        scheduler.setEnabled(false);
        harness.backend.onRpc(QStringLiteral("hanil_request_now"),
                              [](const FakeRequest&, std::optional<QUuid>) { return FakeResponse::json(200, true); });
        auto page = open(appearance, QStringLiteral("startup"));
        ASSERT_TRUE(page.root);
        auto* toggle = find(page, QStringLiteral("startup-switch"));
        ASSERT_TRUE(toggle);
        EXPECT_FALSE(toggle->property("on").toBool());
        EXPECT_FALSE(find(page, QStringLiteral("schedule-hour-row"))->isVisible());
        page.scene->screenshot(QStringLiteral("settings-startup"));

        click(page, QStringLiteral("startup-switch"));
        EXPECT_TRUE(toggle->property("on").toBool());
        EXPECT_TRUE(readFile(entry).contains("Exec="));
        EXPECT_FALSE(readFile(entry).contains("Hidden=true"));
        click(page, QStringLiteral("startup-switch"));
        EXPECT_FALSE(toggle->property("on").toBool());
        EXPECT_TRUE(readFile(entry).endsWith("Hidden=true\n"));
        EXPECT_TRUE(loginItem.hasSystemRecord());
        EXPECT_FALSE(page.model->toast()->isShown());

        click(page, QStringLiteral("settings-request-now"));
        ASSERT_TRUE(waitUntil([&] { return page.model->toast()->isShown(); }));
        EXPECT_EQ(page.model->toast()->message(), QStringLiteral("다음 정리 때 바로 반영돼요"));
        EXPECT_EQ(find(page, QStringLiteral("settings-request-now"))->property("text").toString(), QStringLiteral("지금 정리"));

        click(page, QStringLiteral("schedule-switch"));
        EXPECT_EQ(harness.defaults.boolValue(HanilScheduler::enabledKey), true);
        EXPECT_TRUE(find(page, QStringLiteral("schedule-hour-row"))->isVisible());
        EXPECT_EQ(find(page, QStringLiteral("schedule-hour"))->property("displayText").toString(), QStringLiteral("22시"));
        EXPECT_EQ(find(page, QStringLiteral("schedule-hour"))->property("count").toInt(), 24);

        page.model->setQuickAddKeyTaken(true);
        page.scene->settle();
        EXPECT_TRUE(find(page, QStringLiteral("startup-quick-add-taken"))->isVisible());
        page.scene->screenshot(QStringLiteral("settings-startup-on"));

        click(page, QStringLiteral("settings-quit"));
        EXPECT_EQ(quits, appearance == Appearance::Light ? 1 : 2);
        expectNoWarnings(page);
    }
}

// Where no program may grab a key (sway), the startup tab gives the line for its configuration.
TEST_F(SettingsViewsTest, StartupTab_ShowsTheQuickAddConfigurationLineOnlyOnWlroots)
{
    const struct {
        Desktop desktop;
        bool shown;
    } cases[] = {{Desktop::Wlroots, true}, {Desktop::X11, false}, {Desktop::Plasma, false}, {Desktop::Gnome, false}};
    for (const auto& c : cases) {
        auto page = open(Appearance::Light, QStringLiteral("startup"), c.desktop);
        ASSERT_TRUE(page.root);
        QQuickItem* block = find(page, QStringLiteral("startup-quick-add-config"));
        ASSERT_TRUE(block);
        EXPECT_EQ(block->isVisible(), c.shown) << int(c.desktop);
        if (!c.shown) continue;
        EXPECT_EQ(find(page, QStringLiteral("startup-quick-add-config-line"))->property("text").toString(),
                  QStringLiteral("bindsym Ctrl+Alt+n exec /opt/corvel/bin/CorvelFocus corvelfocus://add"));
        page.scene->screenshot(QStringLiteral("settings-startup-sway"));
        expectNoWarnings(page);
    }
}

TEST_F(SettingsViewsTest, StartupTab_AFolderThatCannotBeWrittenToastsAndShowsTheRealState)
{
    // A file where the autostart folder should be: no user, root included, can write there.
    QFile blocker(autostartFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto page = open(Appearance::Light, QStringLiteral("startup"));
    ASSERT_TRUE(page.root);
    click(page, QStringLiteral("startup-switch"));
    EXPECT_EQ(page.model->toast()->message(), LoginItemService::enableFailedMessage);
    EXPECT_FALSE(find(page, QStringLiteral("startup-switch"))->property("on").toBool());
    EXPECT_FALSE(loginItem.hasSystemRecord());
    page.scene->settle(300);
    page.scene->screenshot(QStringLiteral("settings-startup-refused"));
    expectNoWarnings(page);
}

TEST_F(SettingsViewsTest, AboutTab_CopiesTheReportWithoutAnUpdateButton)
{
    for (const auto appearance : {Appearance::Light, Appearance::Dark}) {
        auto page = open(appearance, QStringLiteral("about"));
        ASSERT_TRUE(page.root);
        EXPECT_FALSE(find(page, QStringLiteral("about-check-updates"))->isVisible());
        EXPECT_EQ(find(page, QStringLiteral("about-version"))->property("text").toString(),
                  QStringLiteral("버전 %1 (0)").arg(appShortVersion()));
        // Where the program sits goes into the report only.
        const QString path = page.model->diagnosticsSnapshot().bundlePath;
        ASSERT_FALSE(path.isEmpty());
        EXPECT_EQ(visibleItemWithText(page.scene->window().contentItem(), path), nullptr);
        // The buttons stand at the row's end, as they did beside the path.
        QQuickItem* copy = find(page, QStringLiteral("about-copy-diagnostics"));
        QQuickItem* hint = visibleItemWithText(page.scene->window().contentItem(), QStringLiteral("문제가 생기면 이 버튼을 눌러 붙여넣어 주세요. 화면 내용이나 활동 기록은 담기지 않아요."));
        ASSERT_TRUE(copy && hint);
        EXPECT_NEAR(copy->mapToScene(QPointF(copy->width(), 0)).x(), hint->mapToScene(QPointF(hint->width(), 0)).x(), 1);
        click(page, QStringLiteral("about-copy-diagnostics"));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), page.model->diagnosticsSnapshot().reportText());
        EXPECT_EQ(page.model->toast()->message(), QStringLiteral("진단 정보를 복사했어요"));
        page.scene->settle(300);
        page.scene->screenshot(QStringLiteral("settings-about"));
        expectNoWarnings(page);
    }
}

// Each tab names itself once, and on the backend this computer runs the tabs say only what is
// true there: no phone shares the account, and no organiser runs, said once instead of offering
// "지금 정리" and the daily run.
TEST_F(SettingsViewsTest, TabsNameThemselvesOnceAndSayWhatTheBackendDoes)
{
    const auto countTexts = [](QQuickItem* root, const QString& text) {
        int n = 0;
        QList<QQuickItem*> items{root};
        for (int i = 0; i < items.size(); ++i) {
            if (items[i]->isVisible() && items[i]->property("text").toString() == text) ++n;
            items += items[i]->childItems();
        }
        return n;
    };
    for (const auto& [tab, heading] : {std::pair{"permissions", "권한"}, std::pair{"about", "앱 정보"}}) {
        auto page = open(Appearance::Light, QString::fromLatin1(tab));
        ASSERT_TRUE(page.root);
        QQuickItem* content = find(page, QStringLiteral("settings-content"));
        EXPECT_EQ(countTexts(content, QString::fromUtf8(heading)), 1) << tab;
    }

    for (const bool local : {false, true}) {
        SettingsServices s = services();
        s.backendOnThisComputer = local;
        SettingsViewModel model(std::move(s));
        QmlScene scene(Appearance::Light, QSize(860, 620));
        QQuickItem* root = scene.load("settings/SettingsView.qml", {{"model", QVariant::fromValue(&model)}}, true);
        ASSERT_TRUE(root);
        scene.settle();
        EXPECT_EQ(countTexts(root, QStringLiteral("이 컴퓨터의 서버에 있는 계정이에요. 로그아웃하면 기록이 멈추고 처음 화면부터 다시 시작해요.")),
                  local ? 1 : 0);
        scene.click(*findItem(root, QStringLiteral("settings-tab-startup")));
        scene.settle(100);
        QQuickItem* none = findItem(root, QStringLiteral("settings-no-organiser"));
        QQuickItem* requestNow = findItem(root, QStringLiteral("settings-request-now"));
        ASSERT_TRUE(none && requestNow);
        EXPECT_EQ(none->isVisible(), local);
        EXPECT_EQ(requestNow->isVisible(), !local);
        EXPECT_EQ(findItem(root, QStringLiteral("schedule-switch"))->isVisible(), !local);
        if (local) scene.screenshot(QStringLiteral("settings-startup-local-backend"));
        EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join('\n').toStdString();
    }
}
