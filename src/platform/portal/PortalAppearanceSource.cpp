#include "platform/portal/PortalAppearanceSource.h"

#include "platform/portal/PortalSettings.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace corvel {

namespace {

const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

std::optional<uint> unwrapScheme(const QVariant& portalValue)
{
    const QVariant v = unwrapPortalValue(portalValue);
    bool ok = false;
    const uint value = v.toUInt(&ok);
    return ok ? std::optional<uint>(value) : std::nullopt;
}

} // namespace

PortalAppearanceSource::PortalAppearanceSource(QDBusConnection bus, QObject* parent)
    : AppearanceSource(parent), m_last(paletteAppearance())
{
    if (qGuiApp) qGuiApp->installEventFilter(this);

    // Until the portal answers, the palette decides.
    followPortalSetting(bus, this, SLOT(onSettingChanged(QString, QString, QDBusVariant)), appearanceGroup,
                        colorSchemeKey, [this](const QVariant& value) {
                            if (m_changedSinceRead) return; // a later announcement is newer
                            const std::optional<uint> scheme = unwrapScheme(value);
                            setPortalValue(scheme ? fromColorScheme(*scheme) : std::nullopt);
                        });
}

std::optional<Appearance> PortalAppearanceSource::fromColorScheme(uint value)
{
    if (value == 1) return Appearance::Dark;
    if (value == 2) return Appearance::Light;
    return std::nullopt;
}

Appearance PortalAppearanceSource::appearance() const
{
    return m_portal.value_or(paletteAppearance());
}

void PortalAppearanceSource::onSettingChanged(const QString& group, const QString& key,
                                              const QDBusVariant& value)
{
    if (group != appearanceGroup || key != colorSchemeKey) return;
    m_changedSinceRead = true;
    const std::optional<uint> scheme = unwrapScheme(value.variant());
    setPortalValue(scheme ? fromColorScheme(*scheme) : std::nullopt);
}

bool PortalAppearanceSource::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == qGuiApp && event->type() == QEvent::ApplicationPaletteChange)
        setPortalValue(m_portal);
    return AppearanceSource::eventFilter(watched, event);
}

void PortalAppearanceSource::setPortalValue(std::optional<Appearance> value)
{
    m_portal = value;
    const Appearance now = appearance();
    if (now == m_last) return;
    m_last = now;
    Q_EMIT changed();
}

Appearance PortalAppearanceSource::paletteAppearance() const
{
    if (!qGuiApp) return Appearance::Light;
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128 ? Appearance::Dark
                                                                              : Appearance::Light;
}

} // namespace corvel
