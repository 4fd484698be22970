#include "calendar/GoogleCalendarService.h"
#include "calendar/SupabaseSyncedEventsRepository.h"
#include "dayplan/data/SupabaseDayPlanRepository.h"
#include "goals/data/SupabaseGoalsRepository.h"
#include "hanil/SupabaseHanilRepository.h"
#include "backendserver/http/BackendSchema.h"
#include "projects/SupabaseProjectBoardRepository.h"
#include "record/SupabaseFocusReportsRepository.h"
#include "record/data/Briefing.h"
#include "todos/SupabaseTodoCategoriesRepository.h"
#include "todos/SupabaseTodoListRepository.h"

#include "BackendTest.h"
#include "FakeUrlOpener.h"
#include "QtPrinters.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

using namespace corvel;
using namespace corvel::test;

namespace {

class DemoSeed : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        BackendSchema::install(backend);
    }

    QJsonObject demoSeed()
    {
        QFile file(QStringLiteral(CORVEL_DEMO_SEED));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        QJsonParseError error;
        const auto document = QJsonDocument::fromJson(file.readAll(), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
        return document.object();
    }

    // The value the seed loader makes of `token` in a one-row table.
    QString expanded(const QString& token, QString* problem = nullptr)
    {
        backend.clearRows(QStringLiteral("todos"));
        const QJsonObject seed { { "tables", QJsonObject { { "todos", QJsonObject { { "rows", QJsonArray { QJsonObject {
                                     { "id", "10000000-0000-4000-8000-000000000001" }, { "user_id", userId.toString(QUuid::WithoutBraces) }, { "title", token } } } } } } } } };
        const QString loaded = backend.loadSeed(seed);
        if (problem) *problem = loaded;
        const QJsonArray rows = backend.rows(QStringLiteral("todos"));
        return rows.isEmpty() ? QString() : rows.at(0).toObject().value("title").toString();
    }

    QDateTime seoulDay(int offset) const
    {
        const QTimeZone seoul = QTimeZone(9 * 3600);
        return QDateTime(clock.now().toTimeZone(seoul).date().addDays(offset), QTime(0, 0), seoul);
    }
};

} // namespace

TEST_F(DemoSeed, DateTokensCountFromTheBackendsDayInKorea)
{
    // 23:30 UTC on 4 March is already 5 March in Korea.
    clock.set(QDateTime(QDate(2026, 3, 4), QTime(23, 30), Qt::UTC));
    const struct {
        const char* token;
        const char* value;
    } cases[] {
        { "${day}", "2026-03-05" },
        { "${day-5}", "2026-02-28" },
        { "${day+30}", "2026-04-04" },
        { "${at+0 09:30}", "2026-03-05T00:30:00.000Z" },
        { "${at-1 00:10}", "2026-03-03T15:10:00.000Z" },
        { "${now-90m}", "2026-03-04T22:00:00.000Z" },
        { "${now+1}", "2026-03-05T23:30:00.000Z" },
        // Texts that only look a little like a token stay as they are.
        { "$5 ${day}", "$5 ${day}" },
        { "${", "${" },
    };
    for (const auto& c : cases) {
        QString problem;
        EXPECT_EQ(expanded(c.token, &problem), c.value) << c.token;
        EXPECT_TRUE(problem.isEmpty()) << c.token << ": " << problem.toStdString();
    }
    for (const char* bad : { "${day 09:30}", "${at-1}", "${now-5m 10:00}", "${week}", "${at+0 25:00}", "${day-}" }) {
        QString problem;
        expanded(bad, &problem);
        EXPECT_TRUE(problem.contains(bad)) << bad << ": " << problem.toStdString();
    }
}

// Every page of the demo reads its rows through the app's own repositories: each finds the rows
// it shows, and every row reads.
TEST_F(DemoSeed, FillsEveryPageThroughTheAppsRepositories)
{
    clock.set(QDateTime(QDate(2026, 3, 4), QTime(6, 0), Qt::UTC)); // 15:00 in Korea
    ASSERT_EQ(backend.loadSeed(demoSeed()), QString());
    auto sync = makeSync();
    runSync(sync->signIn(QStringLiteral("demo@corvel.local"), QStringLiteral("corvel-demo")));
    ASSERT_TRUE(sync->isSignedIn());
    const QString today = QStringLiteral("2026-03-04");

    // To-dos: open ones, a focus list of three, categories.
    SupabaseTodoListRepository todos(*sync);
    const QList<Todo> list = runSync(todos.fetchTodos(20));
    EXPECT_GE(std::count_if(list.begin(), list.end(), [](const Todo& t) { return !t.isCompleted; }), 5);
    EXPECT_EQ(std::count_if(list.begin(), list.end(), [](const Todo& t) { return t.isActive && !t.isCompleted; }), 3);
    EXPECT_GE(runSync(SupabaseTodoCategoriesRepository(*sync).fetchCategoryNames()).size(), 3);

    // Goals.
    EXPECT_GE(runSync(SupabaseGoalsRepository(*sync, &clock).listActiveGoals()).size(), 3);

    // Projects: minutes in each of the four weeks, and a review due.
    SupabaseProjectBoardRepository board(*sync, clock);
    const QList<BoardProject> projects = runSync(board.loadBoard());
    EXPECT_GE(projects.size(), 4);
    const auto busiest = std::max_element(projects.begin(), projects.end(), [](const BoardProject& a, const BoardProject& b) {
        return a.totalWeekMinutes() < b.totalWeekMinutes();
    });
    ASSERT_NE(busiest, projects.end());
    ASSERT_EQ(busiest->weekMinutes.size(), 4);
    for (const qint64 minutes : busiest->weekMinutes) EXPECT_GT(minutes, 0) << busiest->name.toStdString();
    const auto review = runSync(board.loadReviewSettings());
    ASSERT_TRUE(review && review->nextReviewOn);
    EXPECT_LT(*review->nextReviewOn, seoulDay(0));
    EXPECT_TRUE(runSync(board.recentReviewFinishedAt()).has_value());

    // Day plan: today's blocks beside today's calendar events, which it shows only with the
    // calendar connected.
    EXPECT_GE(runSync(SupabaseDayPlanRepository(*sync).fetchBlocks(today)).size(), 3);
    SupabaseSyncedEventsRepository events(*sync, GoogleOAuthClient(ServerFunctionClient(backend.url(), {}, nullptr)));
    EXPECT_GE(runSync(events.fetchEvents(seoulDay(0))).size(), 2);
    FakeUrlOpener browser;
    GoogleCalendarService calendar(*sync, GoogleOAuthClient(ServerFunctionClient(backend.url(), {}, nullptr)), browser);
    runSync(calendar.refreshStatus());
    EXPECT_EQ(calendar.status().kind, GoogleCalendarStatus::Kind::Connected);

    // Record: work episodes, the last days with their hours, suggestions.
    SupabaseHanilRepository hanil(*sync);
    EXPECT_GE(runSync(hanil.fetchHanils()).size(), 4);
    EXPECT_GE(runSync(hanil.fetchAvailableDays(30)).size(), 7);
    const auto yesterday = runSync(hanil.fetchDay(seoulDay(-1)));
    ASSERT_TRUE(yesterday.has_value());
    EXPECT_FALSE(yesterday->hours.isEmpty());
    EXPECT_FALSE(runSync(hanil.fetchMinutes(seoulDay(-7), seoulDay(1))).isEmpty());
    EXPECT_FALSE(runSync(hanil.fetchOpenSuggestions()).isEmpty());

    // Reports of the last days and this morning's briefing.
    QSet<QDateTime> reportDays;
    for (const FocusReport& r : runSync(SupabaseFocusReportsRepository(*sync).fetchReports()))
        if (r.type == ReportType::Daily) reportDays << r.periodStart;
    EXPECT_GE(reportDays.size(), 3);
    const auto briefing = runSync(SupabaseBriefingRepository(*sync).fetchBriefing(today));
    ASSERT_TRUE(briefing.has_value());
    EXPECT_FALSE(briefing->content.plan.isEmpty());
    drainRequests();
}
