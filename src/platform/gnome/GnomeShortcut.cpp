#include "platform/gnome/GnomeShortcut.h"

#include <QDBusMessage>

#include <unistd.h>

namespace corvel {

GnomeShortcut::GnomeShortcut(GnomeShell shell, QString accelerator, QObject* parent)
    : GlobalShortcut(parent), m_shell(std::move(shell)), m_accelerator(std::move(accelerator))
{
    QDBusConnection bus = m_shell.bus();
    bus.connect(QLatin1String(GnomeShell::extensionBusName), QLatin1String(GnomeShell::extensionPath),
                QLatin1String(GnomeShell::extensionInterface), QStringLiteral("ShortcutActivated"), this, SLOT(onActivated()));
}

GnomeShortcut::~GnomeShortcut()
{
    release();
}

GlobalShortcut::Outcome GnomeShortcut::grab()
{
    auto message = QDBusMessage::createMethodCall(QLatin1String(GnomeShell::extensionBusName), QLatin1String(GnomeShell::extensionPath),
                                                  QLatin1String(GnomeShell::extensionInterface), QStringLiteral("GrabShortcut"));
    // Our process id: the window that answers the key takes focus as the user's own action.
    message << m_accelerator << quint32(::getpid());
    const QDBusMessage reply = m_shell.bus().call(message, QDBus::Block, 1000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return Outcome::Unavailable;
    m_grabbed = reply.arguments().at(0).toBool();
    return m_grabbed ? Outcome::Grabbed : Outcome::Taken;
}

void GnomeShortcut::release()
{
    if (!m_grabbed) return;
    m_grabbed = false;
    auto message = QDBusMessage::createMethodCall(QLatin1String(GnomeShell::extensionBusName), QLatin1String(GnomeShell::extensionPath),
                                                  QLatin1String(GnomeShell::extensionInterface), QStringLiteral("ReleaseShortcut"));
    m_shell.bus().call(message, QDBus::NoBlock);
}

void GnomeShortcut::onActivated()
{
    if (m_grabbed) Q_EMIT activated();
}

} // namespace corvel
