#pragma once

#include "FakeFocusSession.h"

#include "ai/FocusAnalyzeClient.h"
#include "ai/TodoCategorySuggestionClient.h"
#include "backend/BackendError.h"
#include "backend/CompanionEventLogger.h"
#include "backend/FocusSessionState.h"
#include "core/Clock.h"
#include "core/Sleeper.h"
#include "core/UserDefaults.h"
#include "dayplan/data/DayPlanRepository.h"
#include "goals/data/GoalsRepository.h"
#include "platform/AccessibilitySettings.h"
#include "plan/PlanViewModel.h"
#include "record/data/Briefing.h"
#include "todos/TodoCategoriesRepository.h"
#include "todos/TodoListRepository.h"

#include "RunSync.h"

#include <QCoroTimer>
#include <QTimer>

#include <chrono>
#include <deque>
#include <memory>

#include <gtest/gtest.h>

namespace corvel::test {

// Holds calls until release(); an idle timer would not wait at all, so the gate runs long.
class Gate {
public:
    Gate() { m_timer.setSingleShot(true); }
    QTimer& held()
    {
        if (!m_timer.isActive()) m_timer.start(3'600'000);
        return m_timer;
    }
    void release() { m_timer.start(0); }
    bool isHeld() const { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

// A to-do list repository that answers from `rows`, applies writes to them and records every
// call; failures and held answers are scripted per call.
class ScriptedTodoRepository : public TodoListRepository {
public:
    ScriptedTodoRepository() { m_gate.setSingleShot(true); }

    struct Call {
        QString name; // "setCompleted", "setStatus", …
        QUuid id;
        QString value;
        bool operator==(const Call&) const = default;
    };

    QList<Todo> rows;
    QList<Call> calls;
    int fetchCount = 0;
    // Thrown by the next calls of any kind, in order.
    std::deque<std::exception_ptr> failures;
    bool holdFetches = false;
    bool holdWrites = false;

    // Lets every held call go on.
    void release() { m_gate.start(0); }

    QCoro::Task<QList<Todo>> fetchTodos(int) override
    {
        ++fetchCount;
        if (holdFetches) co_await held();
        throwScripted();
        co_return QList<Todo>(rows);
    }
    QCoro::Task<Todo> fetchTodo(QUuid id) override
    {
        const std::function<void(Todo&)> change = [](Todo&) {};
        co_return co_await write("fetchTodo", id, QString(), change);
    }
    QCoro::Task<Todo> create(NewTodoDraft draft, bool includeCategory) override
    {
        calls.append({"create", {}, draft.title});
        if (holdWrites) co_await held();
        throwScripted();
        Todo t;
        t.id = QUuid::createUuid();
        t.title = draft.title;
        t.createdAt = QDateTime(QDate(2026, 3, 15), QTime(1, 0), Qt::UTC);
        if (includeCategory) t.category = draft.category;
        rows.append(t);
        co_return Todo(t);
    }
    QCoro::Task<Todo> setCompleted(QUuid id, bool v) override
    {
        const std::function<void(Todo&)> change = [v](Todo& t) { t.isCompleted = v; };
        const QString value = v ? "true" : "false";
        co_return co_await write("setCompleted", id, value, change);
    }
    QCoro::Task<Todo> setUrgency(QUuid id, std::optional<TodoUrgency> u) override
    {
        const std::function<void(Todo&)> change = [u](Todo& t) { t.urgency = u; };
        const QString value = u ? toWire(*u) : "null";
        co_return co_await write("setUrgency", id, value, change);
    }
    QCoro::Task<Todo> setDueDate(QUuid id, std::optional<QDateTime> d) override
    {
        const std::function<void(Todo&)> change = [d](Todo& t) { t.dueDate = d; };
        const QString value = d ? d->toString(Qt::ISODate) : "null";
        co_return co_await write("setDueDate", id, value, change);
    }
    QCoro::Task<Todo> setActive(QUuid id, bool a, bool clear, std::optional<double> p) override
    {
        const std::function<void(Todo&)> change = [=](Todo& t) {
            t.isActive = a;
            if (clear) t.category.reset();
            if (p) t.position = p;
        };
        const QString value = a ? "true" : "false";
        co_return co_await write("setActive", id, value, change);
    }
    QCoro::Task<Todo> setStatus(QUuid id, QString s, QDateTime) override
    {
        const std::function<void(Todo&)> change = [s](Todo& t) { t.status = s; };
        const QString value = s;
        co_return co_await write("setStatus", id, value, change);
    }
    QCoro::Task<Todo> setCategory(QUuid id, std::optional<QString> c) override
    {
        const std::function<void(Todo&)> change = [c](Todo& t) { t.category = c; };
        const QString value = c.value_or("null");
        co_return co_await write("setCategory", id, value, change);
    }
    QCoro::Task<Todo> setPosition(QUuid id, double p) override
    {
        const std::function<void(Todo&)> change = [p](Todo& t) { t.position = p; };
        const QString value = QString::number(p);
        co_return co_await write("setPosition", id, value, change);
    }
    QCoro::Task<Todo> update(QUuid, TodoUpdate) override { throw std::logic_error("not scripted"); }
    QCoro::Task<void> deleteTodo(QUuid id) override
    {
        calls.append({"deleteTodo", id, {}});
        throwScripted();
        const auto removed = rows.removeIf([&](const Todo& t) { return t.id == id; });
        if (removed == 0) throw HttpError(406, R"({"code":"PGRST116","message":"no rows"})");
        co_return;
    }
    QCoro::Task<int> renameCategory(QString from, QString to) override
    {
        calls.append({"renameCategory", {}, from + "→" + to});
        throwScripted();
        co_return renamedCount;
    }
    QCoro::Task<void> reorderCategories(QStringList names) override
    {
        calls.append({"reorderCategories", {}, names.join(',')});
        throwScripted();
        co_return;
    }
    // Titles already adopted on the backend; the check fails when `suggestedCheckFails`.
    QSet<QString> suggestedTitles;
    bool suggestedCheckFails = false;
    QCoro::Task<QSet<QString>> existingSuggestedTitles(QStringList titles) override
    {
        if (suggestedCheckFails) throw HttpError(500, {});
        QSet<QString> out;
        for (const QString& title : titles)
            if (suggestedTitles.contains(title)) out.insert(title);
        co_return QSet<QString>(out);
    }
    QCoro::Task<Todo> addSuggested(QString title, std::optional<QUuid> goalId) override
    {
        calls.append({"addSuggested", goalId.value_or(QUuid()), title});
        throwScripted();
        Todo t;
        t.id = QUuid::createUuid();
        t.title = title;
        t.goalId = goalId;
        t.source = QStringLiteral("briefing");
        t.createdAt = QDateTime(QDate(2026, 3, 15), QTime(1, 0), Qt::UTC);
        rows.append(t);
        suggestedTitles.insert(title);
        co_return Todo(t);
    }

    int renamedCount = 0;

private:
    // A held call waits for release(); an idle timer would not wait at all, so the gate runs long.
    QTimer& held()
    {
        if (!m_gate.isActive()) m_gate.start(3'600'000);
        return m_gate;
    }

    QTimer m_gate;

    void throwScripted()
    {
        if (failures.empty()) return;
        auto error = failures.front();
        failures.pop_front();
        if (error) std::rethrow_exception(error);
    }

    QCoro::Task<Todo> write(const char* name, QUuid id, QString value, std::function<void(Todo&)> change)
    {
        calls.append({QString::fromLatin1(name), id, value});
        if (holdWrites) co_await held();
        throwScripted();
        for (Todo& t : rows) {
            if (t.id == id) {
                change(t);
                t.updatedAt = QDateTime(QDate(2026, 3, 15), QTime(1, 0), Qt::UTC);
                co_return Todo(t);
            }
        }
        throw HttpError(406, R"({"code":"PGRST116","message":"JSON object requested, multiple (or no) rows returned"})");
    }
};

class FakeCategoriesRepository final : public TodoCategoriesRepository {
public:
    QStringList names;
    QCoro::Task<QStringList> fetchCategoryNames() override { co_return QStringList(names); }
};

class FakeBriefingRepository final : public BriefingRepository {
public:
    std::optional<Briefing> briefing;
    QStringList askedDays;
    bool fails = false;
    QCoro::Task<std::optional<Briefing>> fetchBriefing(QString dayKey) override
    {
        askedDays.append(dayKey);
        if (fails) throw HttpError(500, {});
        co_return std::optional<Briefing>(briefing);
    }
};

// Answers the analysis request; `prepared` becomes the stored briefing when one is asked for.
class FakeAnalyzeClient final : public FocusAnalyzeClient {
public:
    explicit FakeAnalyzeClient(FakeBriefingRepository& briefings) : m_briefings(briefings) {}
    QStringList modes;
    std::optional<Briefing> prepared;
    bool fails = false;
    bool hold = false;
    Gate gate;
    QCoro::Task<void> requestAnalysis(std::optional<QString> mode) override
    {
        modes.append(mode.value_or(QString()));
        if (hold) co_await gate.held();
        if (fails) throw HttpError(500, {});
        if (prepared) m_briefings.briefing = prepared;
    }

private:
    FakeBriefingRepository& m_briefings;
};

// The AI's answer per request, in order; a request may be held until release.
class FakeCategoryClient final : public TodoCategorySuggestionClient {
public:
    QList<QList<TodoAutoCategorizer::Item>> requests;
    std::deque<TodoAutoCategorizer::Assignments> answers;
    bool fails = false;
    bool hold = false;
    Gate gate;
    QCoro::Task<TodoAutoCategorizer::Assignments> suggestCategories(QList<TodoAutoCategorizer::Item> items,
                                                                    QStringList) override
    {
        requests.append(items);
        TodoAutoCategorizer::Assignments answer;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        if (hold) co_await gate.held();
        if (fails) throw HttpError(500, {});
        co_return TodoAutoCategorizer::Assignments(answer);
    }
};

// Today's blocks in memory; each operation can be made to fail.
class FakeDayPlanRepository final : public DayPlanRepository {
public:
    QList<DayPlanBlock> blocks;
    QStringList calls;
    bool fetchFails = false;
    bool writeFails = false;
    QCoro::Task<QList<DayPlanBlock>> fetchBlocks(QString dayKey) override
    {
        calls.append(QStringLiteral("fetch ") + dayKey);
        if (fetchFails) throw HttpError(500, {});
        QList<DayPlanBlock> out;
        for (const DayPlanBlock& b : blocks)
            if (b.planDate == dayKey) out.append(b);
        std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.startMinute < b.startMinute; });
        co_return QList<DayPlanBlock>(out);
    }
    QCoro::Task<DayPlanBlock> insertBlock(QString planDate, int start, int end, std::optional<QUuid> todoId,
                                          QString title, std::optional<QUuid> projectId) override
    {
        calls.append(QStringLiteral("insert %1-%2").arg(start).arg(end));
        if (writeFails) throw HttpError(500, {});
        const DayPlanBlock block{QUuid::createUuid(), planDate, start, end, todoId, title, projectId, std::nullopt};
        blocks.append(block);
        co_return DayPlanBlock(block);
    }
    QCoro::Task<DayPlanBlock> updateBlockTimes(QUuid id, int start, int end) override
    {
        calls.append(QStringLiteral("update %1-%2").arg(start).arg(end));
        if (writeFails) throw HttpError(500, {});
        for (DayPlanBlock& b : blocks) {
            if (b.id != id) continue;
            b.startMinute = start;
            b.endMinute = end;
            co_return DayPlanBlock(b);
        }
        throw HttpError(406, R"({"code":"PGRST116","message":"gone"})");
    }
    QCoro::Task<void> deleteBlock(QUuid id) override
    {
        calls.append(QStringLiteral("delete"));
        if (writeFails) throw HttpError(500, {});
        blocks.removeIf([&](const DayPlanBlock& b) { return b.id == id; });
        co_return;
    }
};

class FakeEventLogger final : public CompanionEventLogger {
public:
    QList<CompanionEvent> events;
    QList<CompanionEvent> onceEvents; // those also asked to be logged only once
    QCoro::Task<void> log(CompanionEvent event) override
    {
        events.append(event);
        co_return;
    }
    QCoro::Task<void> logOnce(CompanionEvent event) override
    {
        events.append(event);
        onceEvents.append(event);
        co_return;
    }
    QList<CompanionEventType> types() const
    {
        QList<CompanionEventType> out;
        for (const CompanionEvent& e : events) out.append(e.eventType);
        return out;
    }
};

class FakeGoalsRepository final : public GoalsRepository {
public:
    QList<Goal> goals;
    bool fails = false;
    QCoro::Task<QList<Goal>> listActiveGoals() override
    {
        if (fails) throw HttpError(500, {});
        co_return QList<Goal>(goals);
    }
    QCoro::Task<Goal> confirmDeadline(QUuid, std::optional<QDateTime>) override { throw std::logic_error("unused"); }
    QCoro::Task<QHash<QUuid, int>> openTodoLinks() override { throw std::logic_error("unused"); }
    QCoro::Task<Goal> createGoal(QString, std::optional<qint64>, std::optional<QString>) override
    {
        throw std::logic_error("unused");
    }
    QCoro::Task<Goal> updateGoal(QUuid, QString, std::optional<qint64>, std::optional<QString>) override
    {
        throw std::logic_error("unused");
    }
    QCoro::Task<void> archiveGoal(QUuid) override { throw std::logic_error("unused"); }
};

using FakeSession = FakeFocusSession;

// Everything a plan model needs, faked; waits are recorded and return at once.
struct PlanHarness {
    ScriptedTodoRepository repository;
    FakeCategoriesRepository categories;
    FakeBriefingRepository briefings;
    FakeAnalyzeClient analyze{briefings};
    FakeCategoryClient categoryClient;
    FakeDayPlanRepository dayPlan;
    FixedAccessibilitySettings accessibility;
    FakeEventLogger logger;
    FakeSession session;
    FakeGoalsRepository goals;
    UserDefaults defaults;
    ManualClock clock{QDateTime(QDate(2026, 3, 15), QTime(1, 0), Qt::UTC)}; // 10:00 in Korea
    QList<std::chrono::milliseconds> waits;

    std::unique_ptr<PlanViewModel> makeModel()
    {
        PlanViewModel::Dependencies d{repository, categories, briefings, analyze, logger, session, defaults, clock};
        d.goalsRepository = &goals;
        d.categoryClient = &categoryClient;
        d.dayPlanRepository = &dayPlan;
        d.accessibility = &accessibility;
        d.sleep = [this](std::chrono::milliseconds duration) -> QCoro::Task<void> {
            waits.append(duration);
            clock.advanceMs(duration.count());
            co_return;
        };
        return std::make_unique<PlanViewModel>(std::move(d));
    }
};

inline Todo makeTodo(const QString& title, int createdDay = 1)
{
    Todo t;
    t.id = QUuid::createUuid();
    t.title = title;
    t.createdAt = QDateTime(QDate(2026, 3, createdDay), QTime(0, 0), Qt::UTC);
    return t;
}

// A plan model over the harness, loaded with the rows given.
class PlanFixture : public ::testing::Test {
protected:
    PlanHarness h;
    std::unique_ptr<PlanViewModel> model;

    void load(const QList<Todo>& rows)
    {
        h.repository.rows = rows;
        model = h.makeModel();
        runSync(model->refresh(PlanRefreshTrigger::Appeared));
    }

    Todo local(const QUuid& id) const
    {
        for (const Todo& t : model->todos())
            if (t.id == id) return t;
        return {};
    }
};

inline QStringList titlesOf(const QList<Todo>& todos)
{
    QStringList out;
    for (const Todo& t : todos) out << t.title;
    return out;
}

} // namespace corvel::test
