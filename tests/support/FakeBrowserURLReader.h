#pragma once

#include "platform/BrowserURLReader.h"

#include <QHash>
#include <QList>

namespace corvel::test {

// Answers addresses per browser id; diagnoses are served in order, then the last one repeats.
class FakeBrowserURLReader final : public BrowserURLReader {
public:
    QHash<QString, QString> addresses;
    QList<Diagnosis> diagnoses;
    std::optional<RunningBrowser> running;
    QList<QPair<QString, double>> reads; // bundle id, time-out

    QCoro::Task<std::optional<QString>> activeTabURL(QString bundleId, double timeoutSeconds) override
    {
        reads << qMakePair(bundleId, timeoutSeconds);
        if (!addresses.contains(bundleId)) co_return std::nullopt;
        co_return addresses.value(bundleId);
    }
    QCoro::Task<Diagnosis> diagnoseActiveTabURL(QString bundleId, double timeoutSeconds) override
    {
        reads << qMakePair(bundleId, timeoutSeconds);
        if (diagnoses.isEmpty()) co_return Diagnosis{std::nullopt, QStringLiteral("원인 불명")};
        const Diagnosis next = diagnoses.front();
        if (diagnoses.size() > 1) diagnoses.pop_front();
        co_return next;
    }
    QCoro::Task<std::optional<RunningBrowser>> runningSupportedBrowser() override
    {
        // A copy: QCoro 0.8 moves from an lvalue given to co_return.
        co_return std::optional<RunningBrowser>(running);
    }
};

} // namespace corvel::test
