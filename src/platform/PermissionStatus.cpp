#include "platform/PermissionStatus.h"

namespace corvel {

QString toWire(PermissionKind kind)
{
    switch (kind) {
    case PermissionKind::screenRecording:
        return QStringLiteral("screenRecording");
    case PermissionKind::accessibility:
        return QStringLiteral("accessibility");
    }
    return {};
}

std::optional<PermissionKind> permissionKindFromWire(QStringView text)
{
    if (text == u"screenRecording") return PermissionKind::screenRecording;
    if (text == u"accessibility") return PermissionKind::accessibility;
    return std::nullopt;
}

} // namespace corvel
