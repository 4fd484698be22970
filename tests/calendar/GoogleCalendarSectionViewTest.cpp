#include "CalendarRig.h"

#include "calendar/GoogleCalendarSectionModel.h"

#include "QmlScene.h"

#include <QElapsedTimer>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace corvel::test {
namespace {

using Kind = GoogleCalendarStatus::Kind;

TEST(GoogleCalendarSectionTexts, DetailPerStatus)
{
    using S = GoogleCalendarStatus;
    EXPECT_EQ(GoogleCalendarSectionModel::statusDetail(S::connected(std::nullopt, 3)), u"캘린더 3개 사용 중");
    EXPECT_EQ(GoogleCalendarSectionModel::statusDetail(S::connected(QStringLiteral("a@b.c"), 1)),
              u"a@b.c · 캘린더 1개 사용 중");
    EXPECT_EQ(GoogleCalendarSectionModel::statusDetail(S::connected(QString(), 2)), u" · 캘린더 2개 사용 중");
    EXPECT_EQ(GoogleCalendarSectionModel::statusDetail(S::of(Kind::Unknown)), u"연결 상태를 확인하고 있어요…");
    EXPECT_EQ(GoogleCalendarSectionModel::statusDetail(S::of(Kind::Connecting)),
              u"브라우저에서 구글 로그인을 기다리고 있어요…");
    EXPECT_EQ(GoogleCalendarSectionModel::statusDetail(S::of(Kind::Absent)),
              u"이 컴퓨터의 서버로는 구글 캘린더를 연결할 수 없어요.");
}

class GoogleCalendarSectionViewTest : public CalendarTest {
protected:
    QQuickItem* show(QmlScene& scene, GoogleCalendarSectionModel& model)
    {
        auto* root = scene.loadText(R"(
import QtQuick
import CorvelFocus
Item {
    id: page
    required property GoogleCalendarSectionModel model
    GoogleCalendarSection { x: 20; y: 20; width: parent.width - 40; model: page.model }
})",
                                    { { "model", QVariant::fromValue(&model) } }, true);
        EXPECT_TRUE(root) << scene.warnings().join('\n').toStdString();
        return root;
    }

    // The section's status read and the calendar load after it, which it starts as it shows, have answered.
    bool calendarsLoaded() const
    {
        return calendarFunction->actions().contains("calendars") && !service->isLoadingCalendars();
    }

    static bool shown(QQuickItem* root, const QString& name)
    {
        auto* item = findItem(root, name);
        return item && item->isVisible();
    }
};

TEST_F(GoogleCalendarSectionViewTest, EveryStatusLightAndDark)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        // The section's own loads at its start have come as far as the case shows.
        std::function<bool()> settled;
        QStringList visible;
        QStringList hidden;
    };
    const auto calendars = QJsonArray { calendar("me@gmail.example", true, true, "#1A73E8"),
                                        calendar("팀 회의", false, false, "0B8043"),
                                        calendar("휴일", false, true, "#12345") };
    const auto loaded = [&] { return calendarsLoaded(); };
    const Case cases[] = {
        { "unknown", [&] { backend.fail(FakeBackend::Failure::NoAnswer, "/rest/v1/google_tokens", -1); },
          [] { return true; }, { "calendar-spinner" },
          { "calendar-connect", "calendar-skeleton", "calendar-reload" } },
        { "unavailable", [&] { backend.fail(FakeBackend::Failure::ServerError, "/rest/v1/google_tokens", -1); },
          [&] { return service->status().kind == Kind::Unavailable; }, {},
          { "calendar-spinner", "calendar-connect", "calendar-skeleton", "calendar-reload" } },
        { "disconnected", [] {}, [&] { return service->status().kind == Kind::Disconnected; },
          { "calendar-connect" }, { "calendar-spinner", "calendar-reload" } },
        { "skeleton",
          [&] {
              connectWith({});
              backend.fail(FakeBackend::Failure::NoAnswer, "/functions/v1/google-oauth", -1);
          },
          [&] { return service->isLoadingCalendars(); }, { "calendar-skeleton" },
          { "calendar-reload", "calendar-connect" } },
        { "empty", [&] { connectWith({}); }, loaded, { "calendar-reload" }, { "calendar-skeleton", "calendar-bulk" } },
        { "list", [&] { connectWith(calendars); }, loaded, { "calendar-bulk", "calendar-row-팀 회의" },
          { "calendar-reload", "calendar-skeleton", "calendar-spinner" } },
        // A backend without the calendar functions: one line, nothing to press.
        { "absent",
          [&] {
              backend.respond(FakeResponse::json(501, QJsonObject { { "error", "없음" } }),
                              "/functions/v1/google-oauth", -1);
          },
          [&] { return service->status().kind == Kind::Absent; }, { "calendar-detail" },
          { "calendar-spinner", "calendar-connect", "calendar-notice", "calendar-skeleton", "calendar-reload" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto appearance : { Appearance::Light, Appearance::Dark }) {
            backend.clearFailures();
            backend.clearRows("google_tokens");
            service = std::make_unique<GoogleCalendarService>(*sync, oauthClient(), browser);
            c.arrange();
            GoogleCalendarSectionModel model(*service);
            QmlScene scene(appearance, QSize(560, 300));
            auto* root = show(scene, model);
            ASSERT_TRUE(root);
            ASSERT_TRUE(waitUntil(c.settled));
            scene.settle(250);
            for (const auto& name : c.visible)
                EXPECT_TRUE(shown(root, name)) << name.toStdString();
            for (const auto& name : c.hidden)
                EXPECT_FALSE(shown(root, name)) << name.toStdString();
            scene.screenshot(QStringLiteral("calendar-section-") + QString::fromLatin1(c.name));
            EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join('\n').toStdString();
        }
    }
}

TEST_F(GoogleCalendarSectionViewTest, ConnectButtonStartsTheSignIn)
{
    GoogleCalendarSectionModel model(*service);
    QmlScene scene(Appearance::Light, QSize(560, 200));
    auto* root = show(scene, model);
    ASSERT_TRUE(root);
    ASSERT_TRUE(waitUntil([&] { return shown(root, "calendar-connect"); }));
    scene.click(*findItem(root, "calendar-connect"));
    ASSERT_TRUE(waitUntil([&] { return !browser.opened.isEmpty(); }));
    EXPECT_EQ(calendarFunction->actions(), QStringList { "config" });
    scene.settle();
    EXPECT_TRUE(shown(root, "calendar-spinner"));
    EXPECT_EQ(findItem(root, "calendar-notice")->property("text").toString(),
              u"브라우저에서 구글 로그인을 마치면 여기로 돌아와요.");
    EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join('\n').toStdString();
}

TEST_F(GoogleCalendarSectionViewTest, RowClicksSaveAndTheMarkOutlastsTheLastSave)
{
    connectWith({ calendar("me", true, true), calendar("work", false, false), calendar("home", false, true) });
    GoogleCalendarSectionModel model(*service);
    QmlScene scene(Appearance::Dark, QSize(560, 320));
    auto* root = show(scene, model);
    ASSERT_TRUE(root);
    ASSERT_TRUE(waitUntil([&] { return findItem(root, "calendar-row-work") != nullptr; }));
    // The section's own loads at its start are done before the clicks' requests are counted.
    ASSERT_TRUE(waitUntil([&] { return calendarsLoaded(); }));
    scene.settle(100);
    backend.clearRequests();
    auto* saved = findItem(root, "calendar-saved");
    ASSERT_TRUE(saved);
    EXPECT_FALSE(saved->isVisible());
    EXPECT_EQ(findItem(root, "calendar-row-work")->property("accessibleName").toString(), u"work 일정, 꺼짐");

    QElapsedTimer sinceSecond;
    scene.click(*findItem(root, "calendar-row-work"));
    ASSERT_TRUE(waitUntil([&] { return service->savedPulse() == 1; }));
    const auto patch = backend.requestsTo("/rest/v1/google_tokens");
    ASSERT_EQ(patch.size(), 1);
    EXPECT_EQ(patch[0].body, R"({"enabled_calendar_ids":["me","work","home"]})");
    // The rows are made again from the saved list; a busy machine may show the old ones a moment.
    const auto workRow = [&] { return findItem(root, "calendar-row-work")->property("accessibleName").toString(); };
    EXPECT_TRUE(waitUntil([&] { return workRow() == u"work 일정, 사용 중"; })) << workRow().toStdString();
    scene.settle(1000);
    scene.click(*findItem(root, "calendar-row-home"));
    ASSERT_TRUE(waitUntil([&] { return service->savedPulse() == 2; }));
    sinceSecond.start();
    scene.settle(1300);
    EXPECT_TRUE(saved->isVisible());
    scene.screenshot("calendar-section-saved");
    ASSERT_TRUE(waitUntil([&] { return !saved->isVisible(); }));
    EXPECT_GE(sinceSecond.elapsed(), 1800);
    EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join('\n').toStdString();
}

} // namespace
} // namespace corvel::test
