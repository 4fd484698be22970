#include "platform/PortalAppearanceSource.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace corvel {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

// Read answers a variant that may wrap the value once more, depending on the portal version.
std::optional<uint> unwrapScheme(QVariant v)
{
    while (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    bool ok = false;
    const uint value = v.toUInt(&ok);
    return ok ? std::optional<uint>(value) : std::nullopt;
}

} // namespace

PortalAppearanceSource::PortalAppearanceSource(QDBusConnection bus, QObject* parent)
    : AppearanceSource(parent), m_last(paletteAppearance())
{
    if (qGuiApp) qGuiApp->installEventFilter(this);

    if (!bus.isConnected()) return;
    // The slot's parameter type must be known by name before QtDBus can match the signal.
    qRegisterMetaType<QDBusVariant>();
    bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                SLOT(onSettingChanged(QString, QString, QDBusVariant)));

    // Asked without waiting: until the portal answers, the palette decides.
    QDBusMessage read = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface,
                                                       QStringLiteral("Read"));
    read << appearanceGroup << colorSchemeKey;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *w;
        if (reply.isError() || m_changedSinceRead) return; // a later announcement is newer
        const std::optional<uint> scheme = unwrapScheme(reply.value().variant());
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
