#include "platform/gnome/GnomeShell.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariantMap>

namespace corvel {

namespace {

constexpr int callTimeoutMs = 1000;
const QString shellName = QStringLiteral("org.gnome.Shell");
const QString shellPath = QStringLiteral("/org/gnome/Shell");
const QString extensionsInterface = QStringLiteral("org.gnome.Shell.Extensions");

QDBusMessage call(const QDBusConnection& bus, QDBusMessage message)
{
    if (!bus.isConnected()) return {};
    return bus.call(message, QDBus::Block, callTimeoutMs);
}

bool isReply(const QDBusMessage& reply, int arguments)
{
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() >= arguments;
}

} // namespace

std::optional<GnomeFocusedWindow> GnomeShell::focusedWindow() const
{
    const QDBusMessage reply = call(m_bus, QDBusMessage::createMethodCall(QLatin1String(extensionBusName), QLatin1String(extensionPath),
                                                                          QLatin1String(extensionInterface), QStringLiteral("FocusedWindow")));
    if (!isReply(reply, 10)) return std::nullopt;
    const QVariantList a = reply.arguments();
    if (!a.at(0).toBool()) return std::nullopt;
    GnomeFocusedWindow window;
    window.appId = a.at(1).toString();
    window.wmClass = a.at(2).toString();
    window.appName = a.at(3).toString();
    window.pid = qint32(a.at(4).toUInt());
    window.title = a.at(5).toString();
    window.frame = QRectF(a.at(6).toInt(), a.at(7).toInt(), a.at(8).toInt(), a.at(9).toInt());
    return window;
}

bool GnomeShell::extensionAnswers() const
{
    if (!m_bus.isConnected() || !m_bus.interface()) return false;
    return m_bus.interface()->isServiceRegistered(QLatin1String(extensionBusName)).value();
}

std::optional<quint64> GnomeShell::idleMilliseconds() const
{
    const QDBusMessage reply = call(m_bus, QDBusMessage::createMethodCall(
                                               QStringLiteral("org.gnome.Mutter.IdleMonitor"), QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"),
                                               QStringLiteral("org.gnome.Mutter.IdleMonitor"), QStringLiteral("GetIdletime")));
    if (!isReply(reply, 1)) return std::nullopt;
    return reply.arguments().at(0).toULongLong();
}

std::optional<int> GnomeShell::shellMajorVersion() const
{
    auto message = QDBusMessage::createMethodCall(shellName, shellPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    message << shellName << QStringLiteral("ShellVersion");
    const QDBusMessage reply = call(m_bus, message);
    if (!isReply(reply, 1)) return std::nullopt;
    const QString version = reply.arguments().at(0).value<QDBusVariant>().variant().toString();
    bool ok = false;
    const int major = version.section(QLatin1Char('.'), 0, 0).toInt(&ok);
    if (!ok) return std::nullopt;
    return major;
}

QString GnomeShell::extensionUuid() const
{
    const int major = shellMajorVersion().value_or(45);
    return major < 45 ? QStringLiteral("corvelfocus-legacy@focus.corvel.com") : QStringLiteral("corvelfocus@focus.corvel.com");
}

std::optional<GnomeShell::ExtensionState> GnomeShell::extensionState(const QString& uuid) const
{
    auto message = QDBusMessage::createMethodCall(shellName, shellPath, extensionsInterface, QStringLiteral("GetExtensionInfo"));
    message << uuid;
    const QDBusMessage reply = call(m_bus, message);
    if (!isReply(reply, 1)) return std::nullopt;
    const QVariantMap info = qdbus_cast<QVariantMap>(reply.arguments().at(0));
    if (!info.contains(QStringLiteral("state"))) return std::nullopt;
    return ExtensionState(qRound(info.value(QStringLiteral("state")).toDouble()));
}

bool GnomeShell::enableExtension(const QString& uuid) const
{
    auto message = QDBusMessage::createMethodCall(shellName, shellPath, extensionsInterface, QStringLiteral("EnableExtension"));
    message << uuid;
    const QDBusMessage reply = call(m_bus, message);
    return isReply(reply, 1) && reply.arguments().at(0).toBool();
}

} // namespace corvel
