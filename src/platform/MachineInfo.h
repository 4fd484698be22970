#pragma once

#include <QString>

#include <optional>

namespace corvel {

// The facts about this machine that identify and name it.
class MachineInfo {
public:
    virtual ~MachineInfo() = default;

    // The installation's stable id (32 hexadecimal digits); absent when unreadable or unset.
    virtual std::optional<QString> machineId() const = 0;
    // The free-form name the user gave this machine; absent when none is set.
    virtual std::optional<QString> prettyHostName() const = 0;
    // The network host name; may be empty.
    virtual QString hostName() const = 0;
    // The hardware's product name as the firmware reports it; absent when not reported.
    virtual std::optional<QString> productName() const = 0;

    // The running machine.
    static const MachineInfo& system();
};

} // namespace corvel
