#pragma once

#include <QDBusConnection>
#include <QString>
#include <QVariant>

#include <functional>

namespace corvel {

// Follows one setting of the XDG desktop portal: `changedSlot` of `receiver` (taking the group,
// the key and a QDBusVariant) gets every announced change, and `read` the current value once the
// portal answered; without a portal neither is called.
void followPortalSetting(QDBusConnection bus, QObject* receiver, const char* changedSlot, const QString& group,
                         const QString& key, std::function<void(const QVariant&)> read);

// A portal value without the variants some portal versions wrap around it.
QVariant unwrapPortalValue(QVariant value);

} // namespace corvel
