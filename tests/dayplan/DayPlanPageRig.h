#pragma once

#include "ai/FocusAnalyzeClient.h"
#include "ai/ServerFunctionClient.h"
#include "backend/CompanionEventLogger.h"
#include "backend/SupabaseSync.h"
#include "calendar/GoogleCalendarService.h"
#include "calendar/GoogleOAuthClient.h"
#include "calendar/SupabaseSyncedEventsRepository.h"
#include "calendar/TodayScheduleViewModel.h"
#include "collect/TimelineBlockSource.h"
#include "collect/TimelineViewModel.h"
#include "backend/DateHelpers.h"
#include "core/UuidText.h"
#include "dayplan/DayPlanPageModel.h"
#include "dayplan/data/SupabaseDayPlanRepository.h"
#include "plan/PlanViewModel.h"
#include "projects/data/SupabaseFocusProjectsRepository.h"
#include "record/data/Briefing.h"
#include "todos/SupabaseTodoCategoriesRepository.h"
#include "todos/SupabaseTodoListRepository.h"

#include "FakeCalendarFunction.h"
#include "FakeUrlOpener.h"
#include "RunSync.h"
#include "ScopedTimeZone.h"
#include "TodoBackendTest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

namespace corvel::test {

class NoAnalysis final : public FocusAnalyzeClient {
public:
    QCoro::Task<void> requestAnalysis(std::optional<QString>) override { co_return; }
};

class NoEvents final : public CompanionEventLogger {
public:
    QCoro::Task<void> log(CompanionEvent) override { co_return; }
    QCoro::Task<void> logOnce(CompanionEvent) override { co_return; }
};

class ScriptedBlockSource final : public TimelineBlockSource {
public:
    QList<TimelineBlock> blocks;
    int reads = 0;
    QList<TimelineBlock> todayBlocks() override
    {
        ++reads;
        return blocks;
    }
};

// A signed-in user on the fake backend with "daily_time_blocks", "todos", the briefings in
// "focus_reports" and the calendar function; the dashboard's plan model and calendar service
// over them, a manual clock, and a system zone far from Korea.
class DayPlanPageTest : public TodoBackendTest {
protected:
    void SetUp() override
    {
        TodoBackendTest::SetUp();
        calendarFunction = std::make_unique<FakeCalendarFunction>(backend);
        setKorean(2026, 3, 15, 10, 0);
        storeSession();
        sync = makeSync();
        runSync(sync->refreshSignInState());
        ASSERT_TRUE(sync->isSignedIn());
        todoRepository = std::make_unique<SupabaseTodoListRepository>(*sync);
        categories = std::make_unique<SupabaseTodoCategoriesRepository>(*sync);
        briefings = std::make_unique<SupabaseBriefingRepository>(*sync);
        planBlocks = std::make_unique<SupabaseDayPlanRepository>(*sync);
        PlanViewModel::Dependencies d { *todoRepository, *categories, *briefings, analysis, events, *sync, defaults, clock };
        d.dayPlanRepository = planBlocks.get();
        d.retryDelays = {};
        d.sleep = [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; };
        plan = std::make_unique<PlanViewModel>(std::move(d));
        calendar = std::make_unique<GoogleCalendarService>(*sync, oauthClient(), browser);
    }

    void TearDown() override
    {
        page.reset();
        TodoBackendTest::TearDown();
    }

    // The clock at a time of day in Korea.
    void setKorean(int y, int m, int d, int hour, int minute, int second = 0)
    {
        clock.set(QDateTime(QDate(y, m, d), QTime(hour, minute, second), kstZone()));
    }
    static QTimeZone kstZone() { return kstTimeZone(); }

    GoogleOAuthClient oauthClient()
    {
        BackendClient* client = &sync->client();
        return GoogleOAuthClient(ServerFunctionClient(
            backend.url(), [client]() -> QCoro::Task<QString> { co_return co_await client->accessToken(); }));
    }

    DayPlanPageModel& makePage()
    {
        DayPlanPageModel::Services services;
        services.plan = plan.get();
        services.calendar = calendar.get();
        services.repository = std::make_shared<SupabaseDayPlanRepository>(*sync);
        services.eventsRepository = std::make_shared<SupabaseSyncedEventsRepository>(*sync, oauthClient());
        services.session = sync.get();
        services.defaults = &defaults;
        services.blockSource = blockSource;
        services.projectsRepository = std::make_shared<SupabaseFocusProjectsRepository>(*sync);
        services.clock = &clock;
        page = std::make_unique<DayPlanPageModel>(std::move(services));
        return *page;
    }

    // Events of today in Korea, "HH:mm" each.
    void setEvents(const QList<QPair<QString, QString>>& spans)
    {
        QJsonArray list;
        int n = 0;
        const QDate day = clock.now().toTimeZone(kstZone()).date();
        for (const auto& [from, to] : spans) {
            const auto at = [&](const QString& hm) {
                return QDateTime(day, QTime::fromString(hm, QStringLiteral("HH:mm")), kstZone())
                    .toUTC()
                    .toString(Qt::ISODateWithMs);
            };
            list.append(QJsonObject { { "id", QStringLiteral("e%1").arg(++n) }, { "title", QStringLiteral("회의 %1").arg(n) },
                                      { "start", at(from) }, { "end", at(to) } });
        }
        calendarFunction->eventsBody = QJsonDocument(QJsonObject { { "events", list } }).toJson(QJsonDocument::Compact);
    }

    QJsonObject blockRow(int start, int end, std::optional<QUuid> todo = std::nullopt, const QString& title = {},
                         const QString& day = QStringLiteral("2026-03-15")) const
    {
        QJsonObject o { { "id", canonicalUuidText(QUuid::createUuid()) }, { "user_id", userId.toString(QUuid::WithoutBraces) },
                        { "plan_date", day }, { "start_minute", start }, { "end_minute", end } };
        if (todo) o.insert("todo_id", canonicalUuidText(*todo));
        if (!title.isEmpty()) o.insert("title", title);
        return o;
    }
    QUuid seedBlock(int start, int end, std::optional<QUuid> todo = std::nullopt, const QString& title = {},
                    const QString& day = QStringLiteral("2026-03-15"))
    {
        const QJsonObject row = blockRow(start, end, todo, title, day);
        backend.insertRows(QStringLiteral("daily_time_blocks"), { row });
        return QUuid::fromString(row.value("id").toString());
    }
    void seedBriefing(const QStringList& titles)
    {
        QJsonArray items;
        for (const QString& t : titles) items.append(QJsonObject { { "title", t } });
        backend.insertRows(QStringLiteral("focus_reports"),
                           { QJsonObject { { "id", canonicalUuidText(QUuid::createUuid()) },
                                           { "user_id", userId.toString(QUuid::WithoutBraces) },
                                           { "report_type", "briefing" },
                                           { "period_start", "2026-03-15" },
                                           { "period_end", "2026-03-15" },
                                           { "created_at", "2026-03-14T22:00:00.000Z" },
                                           { "content", QJsonObject { { "opening", "좋은 아침" }, { "plan", items } } } } });
    }

    QList<FakeRequest> blockRequests() const { return backend.requestsTo(QStringLiteral("/rest/v1/daily_time_blocks")); }
    QList<FakeRequest> blockWrites() const
    {
        QList<FakeRequest> out;
        for (const FakeRequest& r : blockRequests())
            if (r.method != "GET") out.append(r);
        return out;
    }
    QJsonArray storedBlocks() const { return backend.rows(QStringLiteral("daily_time_blocks")); }

    // The plan's to-dos and the page's first load, all answered.
    void loadAll(DayPlanPageModel& p)
    {
        runSync(plan->refresh(PlanRefreshTrigger::Appeared));
        runSync(p.loadOnAppear());
    }
    void settle(DayPlanPageModel& p)
    {
        ASSERT_TRUE(waitUntil([&] { return p.runningActions() == 0; }));
    }
    QStringList blockTimes(const DayPlanPageModel& p) const
    {
        QStringList out;
        for (const DayPlanBlock& b : p.blocks()) out << QStringLiteral("%1-%2").arg(b.startMinute).arg(b.endMinute);
        return out;
    }
    QUuid todoDue(const QString& title, const QString& due)
    {
        return seed(title, { { "due_date", due } });
    }
    std::optional<QString> storedDue(const QUuid& id) const
    {
        for (const QJsonValue& v : backend.rows(QStringLiteral("todos"))) {
            const QJsonObject o = v.toObject();
            if (QUuid::fromString(o.value("id").toString()) == id) {
                const QJsonValue due = o.value("due_date");
                return due.isString() ? std::optional<QString>(due.toString()) : std::nullopt;
            }
        }
        return std::nullopt;
    }

    ScopedTimeZone zone { "America/Los_Angeles" };
    std::unique_ptr<FakeCalendarFunction> calendarFunction;
    std::unique_ptr<SupabaseSync> sync;
    std::unique_ptr<SupabaseTodoListRepository> todoRepository;
    std::unique_ptr<SupabaseTodoCategoriesRepository> categories;
    std::unique_ptr<SupabaseBriefingRepository> briefings;
    std::unique_ptr<SupabaseDayPlanRepository> planBlocks;
    NoAnalysis analysis;
    NoEvents events;
    FakeUrlOpener browser;
    std::shared_ptr<ScriptedBlockSource> blockSource = std::make_shared<ScriptedBlockSource>();
    std::unique_ptr<PlanViewModel> plan;
    std::unique_ptr<GoogleCalendarService> calendar;
    std::unique_ptr<DayPlanPageModel> page;
};

} // namespace corvel::test
