#pragma once

#include "BackendTest.h"
#include "ScopedTimeZone.h"

#include "hanil/SupabaseHanilRepository.h"
#include "projects/data/SupabaseFocusProjectsRepository.h"
#include "record/RecordViewModel.h"
#include "record/SupabaseFocusReportsRepository.h"

#include <QJsonArray>

#include <memory>

namespace corvel::test {

// The record model over the fake backend, west of Korea, at noon of 14 March 2025 in Korea
// (still the 13th on the machine), signed in, with a running pipeline.
class RecordBackendTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        clock.set(QDateTime(QDate(2025, 3, 14), QTime(3, 0), Qt::UTC));
        setStatus(QJsonObject { { "has_pipeline", true }, { "migrate_done", true } });
        storeSession();
        sync = makeSync();
        model = makeModel();
    }

    // A model over the backend, or over `hanil` for the hanil side.
    std::unique_ptr<RecordViewModel> makeModel(std::shared_ptr<HanilRepository> hanil = nullptr)
    {
        if (!hanil) hanil = std::make_shared<SupabaseHanilRepository>(*sync);
        return std::make_unique<RecordViewModel>(std::move(hanil), std::make_shared<SupabaseFocusReportsRepository>(*sync),
                                                 std::make_shared<SupabaseFocusProjectsRepository>(*sync), clock);
    }

    void setStatus(QJsonValue row)
    {
        backend.onRpc("hanil_status", [row](const FakeRequest&, std::optional<QUuid>) {
            return FakeResponse::json(200, row.isNull() ? QJsonArray {} : QJsonArray { row });
        });
    }

    QString owner() const { return userId.toString(QUuid::WithoutBraces); }

    ScopedTimeZone zone { "America/Los_Angeles" };
    std::unique_ptr<SupabaseSync> sync;
    std::unique_ptr<RecordViewModel> model;
};

} // namespace corvel::test
