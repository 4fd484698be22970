#include "CalendarRig.h"

#include "backend/DateHelpers.h"
#include "calendar/SupabaseSyncedEventsRepository.h"
#include "calendar/TodayScheduleViewModel.h"

#include "ScopedTimeZone.h"

#include <gtest/gtest.h>

namespace corvel::test {
namespace {

QDateTime utc(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs).toUTC();
}

TEST(ScheduleTexts, DurationIsSigned)
{
    const QList<QPair<int, const char*>> cases { { 0, "0분" },       { 59, "59분" },           { 60, "1시간" },
                                                 { 61, "1시간 1분" }, { 90, "1시간 30분" },     { 119, "1시간 59분" },
                                                 { 120, "2시간" },    { -30, "-30분" },         { -59, "-59분" },
                                                 { -60, "-1시간" },   { -61, "-1시간 -1분" } };
    for (const auto& [minutes, text] : cases)
        EXPECT_EQ(formatScheduleDuration(minutes), QString::fromUtf8(text)) << minutes;
}

TEST(ScheduleTexts, TimeRangeIsSeoulTimeInAnyZone)
{
    ScopedTimeZone zone("America/Los_Angeles");
    const ScheduleEvent event { "e", "회의", utc("2026-03-04T00:00:00Z"), utc("2026-03-04T01:30:00Z"), {} };
    EXPECT_EQ(event.timeRangeText(), QStringLiteral("09:00–10:30"));
    const ScheduleEvent backwards { "e", "회의", event.end, event.start, {} };
    EXPECT_EQ(backwards.timeRangeText(), QStringLiteral("10:30–09:00"));
}

TEST(ScheduleTexts, EventTimesInTheirThreeForms)
{
    ScopedTimeZone zone("America/Los_Angeles");
    EXPECT_EQ(parseScheduleDate(u"2026-03-04T09:00:00.250+09:00"), utc("2026-03-04T00:00:00.250Z"));
    EXPECT_EQ(parseScheduleDate(u"2026-03-04T00:00:00Z"), utc("2026-03-04T00:00:00Z"));
    EXPECT_EQ(parseScheduleDate(u"2026-03-04"), utc("2026-03-03T15:00:00Z"));
    for (const char16_t* bad : { u"2026-03-04 09:00", u"tomorrow", u"", u"2026-02-30" })
        EXPECT_FALSE(parseScheduleDate(bad));
}

TEST(ScheduleLiveAnswer, KeepsWholeEventsSortedStably)
{
    const QByteArray body = R"({"events":[
        {"id":"late","title":"B","start":"2026-03-04T03:00:00Z","end":"2026-03-04T04:00:00Z","color":"#123456"},
        {"id":"","title":"A1","start":"2026-03-04T01:00:00Z","end":"2026-03-04T02:00:00Z"},
        {"id":"no-title","title":"","start":"2026-03-04T01:00:00Z","end":"2026-03-04T02:00:00Z"},
        {"title":"no id","start":"2026-03-04T01:00:00Z","end":"2026-03-04T02:00:00Z"},
        {"id":"bad","title":"X","start":"soon","end":"2026-03-04T02:00:00Z"},
        {"id":"a2","title":"A2","start":"2026-03-04T10:00:00+09:00","end":"2026-03-04"}]})";
    const auto events = SupabaseSyncedEventsRepository::makeLiveEvents(body);
    ASSERT_EQ(events.size(), 3);
    EXPECT_EQ(events[0].title, u"A1");
    EXPECT_EQ(events[1].title, u"A2");
    EXPECT_EQ(events[2].color, QStringLiteral("#123456"));
    EXPECT_FALSE(events[0].color);

    for (const char* empty : { "{}", R"({"events":null})", "[]" })
        EXPECT_TRUE(SupabaseSyncedEventsRepository::makeLiveEvents(empty).isEmpty()) << empty;
    EXPECT_THROW(SupabaseSyncedEventsRepository::makeLiveEvents("<html>oops</html>"), DecodingError);
}

class ScheduleTest : public CalendarTest {
protected:
    void SetUp() override
    {
        CalendarTest::SetUp();
        repository = std::make_unique<SupabaseSyncedEventsRepository>(*sync, oauthClient());
        model = std::make_unique<TodayScheduleViewModel>(repository.get(), sync.get(), clock, defaults);
        const QString owner = userId.toString(QUuid::WithoutBraces);
        backend.insertRows("synced_events",
                           { QJsonObject { { "id", "t2" }, { "user_id", owner }, { "title", "표" }, { "start_time", "2026-03-04T02:00:00+00:00" },
                                           { "end_time", "2026-03-04T03:00:00+00:00" } },
                             QJsonObject { { "id", "t1" }, { "user_id", owner }, { "title", "앞" }, { "start_time", "2026-03-03T15:00:00+00:00" },
                                           { "end_time", "2026-03-03T16:00:00+00:00" } },
                             QJsonObject { { "id", "yesterday" }, { "user_id", owner }, { "title", "전날" },
                                           { "start_time", "2026-03-03T14:59:00+00:00" },
                                           { "end_time", "2026-03-03T16:00:00+00:00" } } });
    }

    QString diagnostic(const char* key) const { return defaults.text(QString::fromLatin1(key)).value_or(QString()); }
    QString stamp() const { return isoPlainFormatter().format(clock.now()) + u' '; }

    ScopedTimeZone zone { "America/Los_Angeles" };
    const QDateTime day = utc("2026-03-04T05:00:00Z");
    std::unique_ptr<SupabaseSyncedEventsRepository> repository;
    std::unique_ptr<TodayScheduleViewModel> model;
};

TEST_F(ScheduleTest, TableAsksForTheKoreanDayInOrder)
{
    const auto events = runSync(repository->fetchEvents(day));
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].id, u"t1");
    const auto request = backend.requestsTo("/rest/v1/synced_events").last();
    EXPECT_EQ(request.queryValue("select"), u"id,title,start_time,end_time");
    EXPECT_EQ(request.queryValues("start_time"),
              (QStringList { "gte.2026-03-03T15:00:00.000Z", "lt.2026-03-04T15:00:00.000Z" }));
    EXPECT_EQ(request.queryValue("order"), u"start_time.asc.nullslast");
    EXPECT_FALSE(events[0].color);
}

TEST_F(ScheduleTest, LiveFirstThenTheTableUnderTheGuard)
{
    calendarFunction->eventsBody = R"({"events":[{"id":"l","title":"live","start":"2026-03-04T01:00:00Z","end":"2026-03-04T02:00:00Z"}]})";
    runSync(model->load(day, false));
    ASSERT_EQ(model->events().size(), 1);
    EXPECT_EQ(diagnostic(TodayScheduleViewModel::lastResultKey), stamp() + QStringLiteral("server events=1"));
    EXPECT_TRUE(backend.requestsTo("/rest/v1/synced_events").isEmpty());

    // Within 300 s nothing is asked, even for another day; forced, the live source is asked again.
    clock.advance(299);
    runSync(model->load(day.addDays(1), false));
    EXPECT_EQ(calendarFunction->actions().size(), 1);
    calendarFunction->failing.insert("events");
    runSync(model->load(day, true));
    EXPECT_EQ(calendarFunction->actions().size(), 2);
    EXPECT_EQ(diagnostic(TodayScheduleViewModel::lastErrorKey), stamp() + QStringLiteral("server 서버 응답이 올바르지 않아요. 잠시 후 다시 시도해 주세요."));
    EXPECT_EQ(diagnostic(TodayScheduleViewModel::lastResultKey), stamp() + QStringLiteral("table events=2"));
    EXPECT_EQ(model->events().size(), 2);

    // Both failing: the last events stay on screen.
    clock.advance(300);
    backend.fail(FakeBackend::Failure::ServerError, "/rest/v1/synced_events");
    runSync(model->load(day, false));
    EXPECT_EQ(model->events().size(), 2);
    EXPECT_TRUE(diagnostic(TodayScheduleViewModel::lastErrorKey).startsWith(stamp() + QStringLiteral("table ")));
}

TEST_F(ScheduleTest, LiveAnswerThatIsNotJsonFallsBackToTheTable)
{
    calendarFunction->eventsBody = "Internal proxy page";
    runSync(model->load(day, false));
    EXPECT_EQ(diagnostic(TodayScheduleViewModel::lastErrorKey), stamp() + QStringLiteral("server 서버 응답을 읽지 못했어요"));
    EXPECT_EQ(model->events().size(), 2);

    // An empty object is an empty day, and the table stays unread.
    backend.clearRequests();
    calendarFunction->eventsBody = "{}";
    runSync(model->load(day, true));
    EXPECT_TRUE(model->events().isEmpty());
    EXPECT_EQ(diagnostic(TodayScheduleViewModel::lastResultKey), stamp() + QStringLiteral("server events=0"));
    EXPECT_TRUE(backend.requestsTo("/rest/v1/synced_events").isEmpty());
}

TEST_F(ScheduleTest, SignedOutEmptiesWithoutTouchingTheGuard)
{
    calendarFunction->eventsBody = R"({"events":[{"id":"l","title":"live","start":"2026-03-04T01:00:00Z","end":"2026-03-04T02:00:00Z"}]})";
    runSync(model->load(day, false));
    ASSERT_EQ(model->events().size(), 1);
    const auto loadedAt = model->lastLoadedAt();
    runSync(sync->signOut());
    backend.clearRequests();
    clock.advance(10);
    runSync(model->load(day, true));
    EXPECT_TRUE(model->events().isEmpty());
    EXPECT_EQ(model->lastLoadedAt(), loadedAt);
    EXPECT_TRUE(backend.requests().isEmpty());
}

} // namespace
} // namespace corvel::test
