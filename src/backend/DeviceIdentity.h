#pragma once

#include <QString>

#include <optional>

namespace corvel {

class MachineInfo;
class UserDefaults;

// This machine as the backend knows it: the id that tags its blocks and keys its device row,
// a readable name and the hardware model.
struct DeviceIdentity {
    QString id; // "mac-" + 16 lower-case hex digits, or a stored fallback verbatim
    QString name; // 1 to 120 user-perceived characters
    std::optional<QString> model;

    bool operator==(const DeviceIdentity&) const = default;

    // Computed on first use from the running machine and the standard user defaults, then kept
    // for the life of the process. Safe to call from any thread.
    static const DeviceIdentity& current();
    // The computation behind current(), from the given sources.
    static DeviceIdentity compute(const MachineInfo& machine, UserDefaults& defaults);

    // The running machine's stable id (its machine id).
    static std::optional<QString> platformUUID();
    // The running machine's chosen name (its pretty host name).
    static std::optional<QString> computerName();
    // The running machine's hardware model (its DMI product name).
    static std::optional<QString> hardwareModel();

    // "mac-" and the first 16 hex digits of SHA-256 over the fixed prefix and the id as given.
    static QString hashedId(const QString& platformUUID);
    // The chosen name, else the host name; no-break spaces made plain, trimmed, "컴퓨터" when
    // empty, cut to 120 user-perceived characters.
    static QString displayName(const std::optional<QString>& computerName, const QString& hostName);

    static constexpr auto fallbackIdKey = "focus.deviceId.fallback";
};

} // namespace corvel
