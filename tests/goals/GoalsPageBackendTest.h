#pragma once

#include "BackendTest.h"
#include "RunSync.h"
#include "ScopedTimeZone.h"

#include "goals/GoalsPageModel.h"
#include "goals/GoalsViewModel.h"

#include <QJsonArray>

#include <memory>

namespace corvel::test {

// The goals page over the fake backend, west of Korea, at 10:00 on 14 March 2025 in Korea.
class GoalsPageBackendTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        clock.set(QDateTime(QDate(2025, 3, 14), QTime(1, 0), Qt::UTC));
        backend.onRpc("project_week_minutes", [](const FakeRequest&, auto) { return FakeResponse::json(200, QJsonArray {}); });
    }

    void signIn()
    {
        storeSession();
        sync = makeSync();
    }

    GoalsPageModel& makePage()
    {
        if (!sync) sync = makeSync();
        page = std::make_unique<GoalsPageModel>(*sync, defaults, clock);
        return *page;
    }

    QString owner() const { return userId.toString(QUuid::WithoutBraces); }

    // A goal row; `extra` overrides.
    QJsonObject goalRow(const QString& id, const QString& title, QJsonObject extra = {}) const
    {
        QJsonObject r { { "id", id }, { "user_id", owner() }, { "title", title }, { "status", "active" },
                        { "type", "percentage" }, { "year", 2025 }, { "percentage", 40 }, { "created_at", "2025-01-01T00:00:00Z" } };
        for (auto it = extra.begin(); it != extra.end(); ++it) r.insert(it.key(), it.value());
        return r;
    }

    void addGoals(const QJsonArray& rows) { backend.insertRows("goals", rows); }

    QStringList requestedTables(qsizetype from = 0) const
    {
        QStringList tables;
        const auto all = backend.requests();
        for (qsizetype i = from; i < all.size(); ++i) {
            const QString path = all[i].path;
            if (!path.startsWith(QStringLiteral("/rest/v1/"))) continue;
            const QString table = path.mid(9);
            if (tables.isEmpty() || tables.last() != table) tables << table;
        }
        return tables;
    }

    ScopedTimeZone zone { "America/Los_Angeles" };
    std::unique_ptr<SupabaseSync> sync;
    std::unique_ptr<GoalsPageModel> page;
};

} // namespace corvel::test
