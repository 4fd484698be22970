#pragma once

#include "platform/MachineInfo.h"

namespace corvel {

// Machine facts set by a test.
class FakeMachineInfo final : public MachineInfo {
public:
    std::optional<QString> machineIdValue;
    std::optional<QString> prettyHostNameValue;
    QString hostNameValue;
    std::optional<QString> productNameValue;

    std::optional<QString> machineId() const override { return machineIdValue; }
    std::optional<QString> prettyHostName() const override { return prettyHostNameValue; }
    QString hostName() const override { return hostNameValue; }
    std::optional<QString> productName() const override { return productNameValue; }
};

} // namespace corvel
