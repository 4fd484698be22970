#pragma once

#include "platform/ProcessRunner.h"

#include <QList>

#include <functional>

namespace corvel::test {

// Answers each run from `respond` (default: exit 0 with no output) and records every request.
class FakeProcessRunner final : public ProcessRunner {
public:
    std::function<ProcessResult(const ProcessRequest&)> respond = [](const ProcessRequest&) {
        ProcessResult r;
        r.outcome = ProcessResult::Outcome::Exited;
        r.exitCode = 0;
        return r;
    };
    QList<ProcessRequest> requests;

    QCoro::Task<ProcessResult> run(ProcessRequest request) override
    {
        requests << request;
        co_return respond(request);
    }
};

} // namespace corvel::test
