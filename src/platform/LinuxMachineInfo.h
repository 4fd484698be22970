#pragma once

#include "platform/MachineInfo.h"

namespace corvel {

// Reads /etc/machine-id, the pretty host name that hostnamectl keeps in /etc/machine-info,
// the kernel's host name and the DMI product name. Each read goes to the file anew.
class LinuxMachineInfo final : public MachineInfo {
public:
    struct Paths {
        QString machineId = QStringLiteral("/etc/machine-id");
        QString machineInfo = QStringLiteral("/etc/machine-info");
        QString productName = QStringLiteral("/sys/class/dmi/id/product_name");
    };

    LinuxMachineInfo() = default;
    explicit LinuxMachineInfo(Paths paths) : m_paths(std::move(paths)) { }

    std::optional<QString> machineId() const override;
    std::optional<QString> prettyHostName() const override;
    QString hostName() const override;
    std::optional<QString> productName() const override;

    // The value of `key` in an environment-style file (KEY=value, optionally quoted as the shell
    // does); absent when the key is missing.
    static std::optional<QString> envFileValue(const QByteArray& contents, QByteArrayView key);

private:
    Paths m_paths;
};

} // namespace corvel
