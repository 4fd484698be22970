#pragma once

#include <QObject>
#include <QString>
#include <QStringView>

#include <optional>

namespace corvel {

enum class PermissionKind { screenRecording, accessibility };

QString toWire(PermissionKind kind);
std::optional<PermissionKind> permissionKindFromWire(QStringView text);

// What the collector may read: the screen's pixels, and other applications' windows.
struct PermissionStatus {
    Q_GADGET
    Q_PROPERTY(bool screenRecording MEMBER screenRecording)
    Q_PROPERTY(bool accessibility MEMBER accessibility)
public:
    bool screenRecording = false;
    bool accessibility = false;

    bool operator==(const PermissionStatus&) const = default;
};

} // namespace corvel
