#include "platform/portal/PortalAccessibilitySettings.h"

#include "platform/portal/PortalSettings.h"

namespace corvel {

namespace {

const QString interfaceGroup = QStringLiteral("org.gnome.desktop.interface");
const QString animationsKey = QStringLiteral("enable-animations");

} // namespace

std::optional<bool> PortalAccessibilitySettings::animationsFromVariant(const QVariant& value)
{
    const QVariant v = unwrapPortalValue(value);
    if (v.typeId() != QMetaType::Bool) return std::nullopt;
    return v.toBool();
}

PortalAccessibilitySettings::PortalAccessibilitySettings(QDBusConnection bus, QObject* parent)
    : AccessibilitySettings(parent)
{
    followPortalSetting(bus, this, SLOT(onSettingChanged(QString, QString, QDBusVariant)), interfaceGroup,
                        animationsKey, [this](const QVariant& value) {
                            if (!m_changedSinceRead) m_animations = animationsFromVariant(value); // else newer
                        });
}

void PortalAccessibilitySettings::onSettingChanged(const QString& group, const QString& key,
                                                   const QDBusVariant& value)
{
    if (group != interfaceGroup || key != animationsKey) return;
    m_changedSinceRead = true;
    m_animations = animationsFromVariant(value.variant());
}

} // namespace corvel
