#pragma once

#include "platform/AccessibilitySettings.h"

#include <QDBusConnection>
#include <QDBusVariant>

#include <optional>

namespace corvel {

// Reduce motion from the XDG desktop portal: motion is reduced while the desktop's
// "enable-animations" of "org.gnome.desktop.interface" is false. Without a portal or the key,
// motion is not reduced.
class PortalAccessibilitySettings final : public AccessibilitySettings {
    Q_OBJECT
public:
    explicit PortalAccessibilitySettings(QDBusConnection bus = QDBusConnection::sessionBus(),
                                         QObject* parent = nullptr);

    bool reduceMotion() const override { return m_animations == false; }

    // The portal's value read as the animation flag; none when it is no boolean.
    static std::optional<bool> animationsFromVariant(const QVariant& value);

private Q_SLOTS:
    void onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    std::optional<bool> m_animations;
    bool m_changedSinceRead = false;
};

} // namespace corvel
