#pragma once

#include "platform/ProcessRunner.h"

namespace corvel {

// ProcessRunner over QProcess.
class SystemProcessRunner final : public ProcessRunner {
public:
    // How long a child that overran its time-out may take to honour the terminate request
    // before it is killed.
    explicit SystemProcessRunner(std::chrono::milliseconds killGrace = std::chrono::milliseconds(1500))
        : m_killGrace(killGrace)
    {
    }

    QCoro::Task<ProcessResult> run(ProcessRequest request) override;

private:
    std::chrono::milliseconds m_killGrace;
};

} // namespace corvel
