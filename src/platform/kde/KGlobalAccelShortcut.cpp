#include "platform/kde/KGlobalAccelShortcut.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>

namespace corvel {

namespace {

const QString service = QStringLiteral("org.kde.kglobalaccel");
const QString path = QStringLiteral("/kglobalaccel");
const QString interface = QStringLiteral("org.kde.KGlobalAccel");
// setShortcut's flags: the action is present, and the keys given are the ones to take.
constexpr uint setPresent = 2;
constexpr uint noAutoloading = 4;
constexpr int callTimeoutMs = 3000;

QString componentPath()
{
    return QStringLiteral("/component/%1").arg(QString::fromLatin1(KGlobalAccelShortcut::component));
}

} // namespace

KGlobalAccelShortcut::KGlobalAccelShortcut(QDBusConnection bus, int keys, QString actionName, QString actionTitle,
                                           QObject* parent)
    : GlobalShortcut(parent), m_bus(std::move(bus)), m_keys(keys), m_actionName(std::move(actionName)),
      m_actionTitle(std::move(actionTitle))
{
}

KGlobalAccelShortcut::~KGlobalAccelShortcut()
{
    release();
}

QStringList KGlobalAccelShortcut::actionId() const
{
    return {QString::fromLatin1(component), m_actionName, QStringLiteral("CorvelFocus"), m_actionTitle};
}

GlobalShortcut::Outcome KGlobalAccelShortcut::grab()
{
    if (m_grabbed) return Outcome::Grabbed;
    if (!m_bus.isConnected()) return Outcome::Unavailable;
    auto doRegister = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("doRegister"));
    doRegister << actionId();
    doRegister.setAutoStartService(false);
    if (m_bus.call(doRegister, QDBus::Block, callTimeoutMs).type() != QDBusMessage::ReplyMessage) return Outcome::Unavailable;

    auto set = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("setShortcut"));
    set << actionId() << QVariant::fromValue(QList<int> {m_keys}) << (setPresent | noAutoloading);
    set.setAutoStartService(false);
    const QDBusMessage answer = m_bus.call(set, QDBus::Block, callTimeoutMs);
    if (answer.type() != QDBusMessage::ReplyMessage) return Outcome::Unavailable;
    // The keys the service gave the action: without ours another component holds them.
    const auto given = qdbus_cast<QList<int>>(answer.arguments().value(0));
    if (!given.contains(m_keys)) return Outcome::Taken;

    m_bus.connect(service, componentPath(), QStringLiteral("org.kde.kglobalaccel.Component"),
                  QStringLiteral("globalShortcutPressed"), this, SLOT(onPressed(QString, QString, qlonglong)));
    m_grabbed = true;
    return Outcome::Grabbed;
}

void KGlobalAccelShortcut::release()
{
    if (!m_grabbed) return;
    m_grabbed = false;
    m_bus.disconnect(service, componentPath(), QStringLiteral("org.kde.kglobalaccel.Component"),
                     QStringLiteral("globalShortcutPressed"), this, SLOT(onPressed(QString, QString, qlonglong)));
    // The action stays known to the desktop's settings, without keys, as KDE programs leave theirs.
    auto set = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("setInactive"));
    set << actionId();
    set.setAutoStartService(false);
    m_bus.send(set);
}

void KGlobalAccelShortcut::onPressed(const QString& componentName, const QString& actionName, qlonglong)
{
    if (componentName == QLatin1String(component) && actionName == m_actionName) Q_EMIT activated();
}

} // namespace corvel
