#include "collect/PermissionMonitor.h"
#include "settings/PermissionTexts.h"
#include "settings/PermissionsViewModel.h"

#include "FakeBrowserLinkProbe.h"
#include "FakeDesktopSettingsOpener.h"
#include "FakePermissionProbe.h"
#include "FakePermissionRequester.h"
#include "QmlScene.h"
#include "RunSync.h"

#include <QQuickItem>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;
using Link = BrowserURLReader::AutomationLinkStatus;

TEST(PermissionTexts, BannerPerStatusAndDesktop)
{
    const struct {
        bool screen, windows;
        Desktop desktop;
        std::optional<QString> title;
        bool offersSettings;
    } cases[] = {
        {false, false, Desktop::X11, QStringLiteral("화면 기록 권한이 꺼져 있어요"), true},
        {false, true, Desktop::X11, QStringLiteral("화면 기록 권한이 꺼져 있어요"), true},
        {true, false, Desktop::X11, QStringLiteral("손쉬운 사용 권한이 꺼져 있어요"), true},
        {true, true, Desktop::X11, std::nullopt, false},
        // On GNOME window reading is our extension: the strip names it, and its button switches it on.
        {true, false, Desktop::Gnome, QStringLiteral("CorvelFocus 확장이 꺼져 있어요"), true},
        {false, true, Desktop::Gnome, QStringLiteral("화면 기록 권한이 꺼져 있어요"), true},
        {true, true, Desktop::Gnome, std::nullopt, false},
        {false, false, Desktop::OtherWayland, QStringLiteral("화면 기록 권한이 꺼져 있어요"), false},
        // KDE Plasma grants from the app (the portal where KWin refuses); wlroots has nothing to switch on.
        {false, true, Desktop::Plasma, QStringLiteral("화면 기록 권한이 꺼져 있어요"), true},
        {true, false, Desktop::Plasma, QStringLiteral("손쉬운 사용 권한이 꺼져 있어요"), true},
        {true, true, Desktop::Plasma, std::nullopt, false},
        {false, true, Desktop::Wlroots, QStringLiteral("화면 기록 권한이 꺼져 있어요"), false},
        {true, true, Desktop::Wlroots, std::nullopt, false},
    };
    for (const auto& c : cases) {
        const auto notice = permissionNotice(PermissionStatus{c.screen, c.windows}, c.desktop);
        ASSERT_EQ(notice.has_value(), c.title.has_value());
        if (!notice) continue;
        EXPECT_EQ(notice->title, *c.title);
        EXPECT_EQ(notice->offersSettings, c.offersSettings);
        EXPECT_EQ(notice->detail == unsupportedDesktopMessage(), c.desktop == Desktop::OtherWayland);
        // Refused on GNOME only the screen's text goes: the extension still reads the windows.
        EXPECT_EQ(notice->detail.contains(u"앱과 창 제목은 그대로 기록해요"), !c.screen && c.desktop == Desktop::Gnome);
        // Nobody is sent to another session any more.
        EXPECT_FALSE(notice->detail.contains(u"X11"));
    }
}

TEST(PermissionTexts, RowsPerStateAndBrowserPerLink)
{
    const auto on = permissionRowTexts(PermissionKind::screenRecording, true, Desktop::X11);
    const auto off = permissionRowTexts(PermissionKind::accessibility, false, Desktop::X11);
    EXPECT_EQ((QStringList{on.icon, on.iconTone, on.title, on.state, on.button}),
              (QStringList{"checkmark.circle.fill", "green", "화면 기록", "허용됨", "시스템 설정 열기"}));
    EXPECT_EQ((QStringList{off.icon, off.iconTone, off.title, off.state, off.stateTone, off.button}),
              (QStringList{"exclamationmark.triangle.fill", "orange", "손쉬운 사용", "꺼져 있어요", "orange",
                           "시스템 설정 열기"}));
    EXPECT_FALSE(on.description.contains(u"맥"));
    // Each desktop's row says what is read there and how to stop it; on GNOME the app grants.
    const struct {
        PermissionKind kind;
        bool granted;
        Desktop desktop;
        QString names, button;
    } rows[] = {
        {PermissionKind::accessibility, false, Desktop::X11, "X11", "시스템 설정 열기"},
        {PermissionKind::screenRecording, false, Desktop::X11, "X11", "시스템 설정 열기"},
        {PermissionKind::accessibility, false, Desktop::Gnome, "‘확장’ 앱에서 CorvelFocus를 끄세요", "허용하기"},
        {PermissionKind::accessibility, true, Desktop::Gnome, "CorvelFocus 확장", ""},
        {PermissionKind::screenRecording, false, Desktop::Gnome, "화면 공유", "허용하기"},
        {PermissionKind::screenRecording, true, Desktop::Gnome, "상단 표시줄", ""},
        // Plasma: KWin's capture for the package, the portal's sharing, granted here, for the rest;
        // the window script needs no step.
        {PermissionKind::screenRecording, false, Desktop::Plasma, "KWin의 화면 캡처", "허용하기"},
        {PermissionKind::screenRecording, true, Desktop::Plasma, "처음 한 번 화면 공유를 허락받아요", ""},
        {PermissionKind::accessibility, true, Desktop::Plasma, "따로 허용할 것은 없어요", ""},
        // wlroots: there is no permission, and the row says so plainly.
        {PermissionKind::screenRecording, true, Desktop::Wlroots, "이 권한이 없어요", ""},
        {PermissionKind::accessibility, true, Desktop::Wlroots, "이 권한이 없어요", ""},
    };
    for (const auto& r : rows) {
        const auto texts = permissionRowTexts(r.kind, r.granted, r.desktop);
        EXPECT_TRUE(texts.description.contains(r.names)) << texts.description.toStdString();
        EXPECT_EQ(texts.button, r.button) << texts.description.toStdString();
    }

    // The onboarding's picture and the configuration line for the quick-add key, per desktop.
    const struct {
        Desktop desktop;
        QString screen, windows, configLine;
    } desktops[] = {
        {Desktop::X11, "X11 세션", "_NET_ACTIVE_WINDOW", ""},
        {Desktop::Gnome, "화면 공유", "확장", ""},
        {Desktop::Plasma, "화면 공유", "스크립트", ""},
        {Desktop::Wlroots, "권한 없음", "권한 없음", "bindsym Ctrl+Alt+n exec /opt/corvel/bin/corvelfocus corvelfocus://add"},
    };
    for (const auto& d : desktops) {
        EXPECT_TRUE(permissionPictureLabel(PermissionKind::screenRecording, d.desktop).contains(d.screen)) << d.screen.toStdString();
        EXPECT_TRUE(permissionPictureLabel(PermissionKind::accessibility, d.desktop).contains(d.windows)) << d.windows.toStdString();
        EXPECT_EQ(quickAddConfigLine(d.desktop, QStringLiteral("/opt/corvel/bin/corvelfocus")), d.configLine);
    }
    // GNOME's screen step says the portal's dialog comes, asks once, and what a refusal leaves.
    const QString gnomeNote = screenStepNote(Desktop::Gnome);
    for (const char16_t* part : {u"화면 공유 창", u"다음부터는 묻지 않아요", u"화면의 글자만 빼고 기록해요"})
        EXPECT_TRUE(gnomeNote.contains(QString::fromUtf16(part))) << gnomeNote.toStdString();
    EXPECT_TRUE(screenStepNote(Desktop::X11).isEmpty());

    const struct {
        Link link;
        bool connecting;
        QString icon, state, button;
        bool enabled;
    } browsers[] = {
        {Link::connected, false, "checkmark.circle.fill", "연결됨", "", true},
        {Link::disconnected, false, "exclamationmark.triangle.fill", "연결 안 됨", "연결하기", true},
        {Link::disconnected, true, "exclamationmark.triangle.fill", "연결 안 됨", "허용창을 확인해 주세요…", false},
        {Link::browserNotRunning, false, "circle.dashed", "브라우저를 열면 확인돼요", "", true},
    };
    for (const auto& b : browsers) {
        const auto row = browserRowTexts(b.link, b.connecting);
        EXPECT_EQ(row.icon, b.icon);
        EXPECT_EQ(row.state, b.state);
        EXPECT_EQ(row.button, b.button);
        EXPECT_EQ(row.buttonEnabled, b.enabled);
        EXPECT_EQ(row.title, QStringLiteral("브라우저 연결"));
    }
}

class PermissionViewsTest : public ::testing::Test {
protected:
    FakePermissionProbe probe;
    FakeBrowserLinkProbe browser;
    FakeDesktopSettingsOpener opener;
    FakePermissionRequester requester;
};

TEST_F(PermissionViewsTest, Refresh_AssignsBothRowsInOrderThenTheBrowserLink)
{
    PermissionsViewModel model(probe, browser, opener, requester, Desktop::X11);
    EXPECT_TRUE(model.rows().isEmpty());
    EXPECT_EQ(model.browserLink(), Link::browserNotRunning);
    probe.accessibility = true;
    browser.answer = Link::connected;
    runSync(model.refresh());
    EXPECT_EQ(model.rows(), (QList<PermissionRow>{{PermissionKind::screenRecording, false},
                                                 {PermissionKind::accessibility, true}}));
    EXPECT_EQ(model.browserLink(), Link::connected);

    // A later change touches its row only.
    int inserted = 0, changed = 0;
    QObject::connect(model.rowsModel(), &QAbstractItemModel::rowsInserted, [&] { ++inserted; });
    QObject::connect(model.rowsModel(), &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& from, const QModelIndex& to) {
                         EXPECT_EQ(from.row(), 0);
                         EXPECT_EQ(to.row(), 0);
                         ++changed;
                     });
    probe.screenRecording = true;
    runSync(model.refresh());
    EXPECT_EQ(inserted, 0);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(model.ticker().interval(), 3000);
}

TEST_F(PermissionViewsTest, Section_RowsOfEveryStateWithAndWithoutTheBrowserRow)
{
    for (const auto appearance : {Appearance::Light, Appearance::Dark}) {
        for (const bool withBrowser : {true, false}) {
            PermissionsViewModel model(probe, browser, opener, requester, Desktop::X11);
            probe.accessibility = true;
            browser.answer = Link::disconnected;
            QmlScene scene(appearance, QSize(620, 300));
            auto* root = scene.loadText(R"(
import QtQuick
import CorvelFocus
Item {
    id: page
    required property PermissionsViewModel model
    property bool withBrowser
    property int connects: 0
    PermissionsSection {
        x: 20; y: 20; width: parent.width - 40
        model: page.model
        connectBrowserAction: page.withBrowser ? function() { page.connects++ } : null
    }
})",
                                        {{"model", QVariant::fromValue(&model)}, {"withBrowser", withBrowser}}, true);
            ASSERT_TRUE(root) << scene.warnings().join('\n').toStdString();
            ASSERT_TRUE(waitUntil([&] { return model.rows().size() == 2 && model.browserLink() == Link::disconnected; }));
            scene.settle(100);
            auto* browserRow = findItem(root, "permission-browser-row");
            ASSERT_TRUE(browserRow);
            EXPECT_EQ(browserRow->isVisible(), withBrowser);
            // The two permission rows stand one under the other, inside the card.
            auto* screenButton = findItem(root, "permission-open-screenRecording");
            auto* windowsButton = findItem(root, "permission-open-accessibility");
            ASSERT_TRUE(screenButton && windowsButton);
            const QRectF screenRow = screenButton->parentItem()->mapRectToScene(screenButton->parentItem()->boundingRect());
            const QRectF windowsRow = windowsButton->parentItem()->mapRectToScene(windowsButton->parentItem()->boundingRect());
            EXPECT_LE(screenRow.bottom(), windowsRow.top());
            auto* card = findItem(root, "permissions-card");
            ASSERT_TRUE(card);
            EXPECT_TRUE(card->mapRectToScene(card->boundingRect()).contains(windowsRow));
            scene.click(*findItem(root, "permission-open-screenRecording"));
            EXPECT_EQ(opener.opens, 1);
            opener.opens = 0;
            if (withBrowser) {
                scene.click(*findItem(root, "permission-connect-browser"));
                EXPECT_EQ(root->property("connects").toInt(), 1);
            }
            scene.screenshot(withBrowser ? "permissions-section" : "permissions-section-no-browser");
            EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join('\n').toStdString();
        }
    }
}

TEST_F(PermissionViewsTest, Banner_NamesTheFirstMissingPermissionAndHidesWhenBothAreOn)
{
    PermissionMonitor monitor(probe);
    runSync(monitor.refresh());
    PermissionBannerModel banner(monitor, opener, requester, Desktop::X11);
    for (const auto appearance : {Appearance::Light, Appearance::Dark}) {
        QmlScene scene(appearance, QSize(760, 120));
        auto* root = scene.load("settings/PermissionBanner.qml", {{"model", QVariant::fromValue(&banner)}});
        ASSERT_TRUE(root) << scene.warnings().join('\n').toStdString();
        root->setWidth(760);
        scene.settle();
        EXPECT_TRUE(root->isVisible());
        EXPECT_EQ(banner.title(), QStringLiteral("화면 기록 권한이 꺼져 있어요"));
        scene.screenshot("permission-banner");
        scene.click(*findItem(root, "permission-banner-open"));
        EXPECT_EQ(opener.opens, 1);
        opener.opens = 0;

        probe.screenRecording = true;
        runSync(monitor.refresh());
        EXPECT_EQ(banner.title(), QStringLiteral("손쉬운 사용 권한이 꺼져 있어요"));
        probe.accessibility = true;
        runSync(monitor.refresh());
        scene.settle();
        EXPECT_FALSE(root->isVisible());
        EXPECT_EQ(root->implicitHeight(), 0);
        probe.screenRecording = probe.accessibility = false;
        runSync(monitor.refresh());
        EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join('\n').toStdString();
    }
}

// Where the app grants (GNOME), the strip's and the rows' buttons ask for the permission they
// name; elsewhere they open the desktop's settings.
TEST_F(PermissionViewsTest, Buttons_GrantFromTheAppOnGnomeAndOpenSettingsOnX11)
{
    PermissionMonitor monitor(probe);
    probe.screenRecording = true;
    runSync(monitor.refresh());
    PermissionBannerModel gnomeBanner(monitor, opener, requester, Desktop::Gnome);
    gnomeBanner.openSettings();
    PermissionsViewModel gnome(probe, browser, opener, requester, Desktop::Gnome);
    gnome.grant(toWire(PermissionKind::screenRecording));
    EXPECT_EQ(requester.requests, (QList<PermissionKind>{PermissionKind::accessibility, PermissionKind::screenRecording}));
    EXPECT_EQ(opener.opens, 0);

    requester.requests.clear();
    PermissionBannerModel x11Banner(monitor, opener, requester, Desktop::X11);
    x11Banner.openSettings();
    PermissionsViewModel x11(probe, browser, opener, requester, Desktop::X11);
    x11.grant(toWire(PermissionKind::accessibility));
    EXPECT_TRUE(requester.requests.isEmpty());
    EXPECT_EQ(opener.opens, 2);
}
