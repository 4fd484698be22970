#include "platform/kde/KWinWindowWatcher.h"

#include "core/SafeFile.h"

#include <QCoreApplication>
#include <QCoroDBus>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDir>
#include <QStandardPaths>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QPointer>

namespace corvel {

namespace {

const QString kwinService = QStringLiteral("org.kde.KWin");
const QString scriptingPath = QStringLiteral("/Scripting");
const QString scriptingInterface = QStringLiteral("org.kde.kwin.Scripting");
const QString resourcePath = QStringLiteral(":/corvelfocus-kwin.js");

QDBusMessage scriptingCall(const QString& method, const QVariantList& arguments = {})
{
    auto call = QDBusMessage::createMethodCall(kwinService, scriptingPath, scriptingInterface, method);
    call.setArguments(arguments);
    return call;
}

} // namespace

KWinWindowWatcher::KWinWindowWatcher(QDBusConnection bus, QString scriptPath, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)), m_scriptPath(std::move(scriptPath))
{
}

KWinWindowWatcher::~KWinWindowWatcher()
{
    if (!m_loaded || !m_bus.isConnected()) return;
    // KWin keeps a script after its loader quits: take it out, without waiting for the answer.
    auto unload = scriptingCall(QStringLiteral("unloadScript"), {QString::fromLatin1(pluginName)});
    unload.setAutoStartService(false);
    m_bus.send(unload);
    m_bus.unregisterObject(QString::fromLatin1(objectPath));
    m_bus.unregisterService(QString::fromLatin1(serviceName));
}

QString KWinWindowWatcher::scriptFolder()
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(dataHome).filePath(QStringLiteral("CorvelFocus"));
}

std::optional<QString> KWinWindowWatcher::kwinScriptPath(const QString& dataFolder)
{
    const QString installed = QDir(QCoreApplication::applicationDirPath())
                                  .filePath(QStringLiteral("../share/corvelfocus/kwin/corvelfocus-kwin.js"));
    if (QFileInfo::exists(installed)) return QFileInfo(installed).canonicalFilePath();
    QFile resource(resourcePath);
    if (!resource.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray script = resource.readAll();
    const QString folder = QDir(dataFolder).filePath(QStringLiteral("kwin"));
    const QString path = QDir(folder).filePath(QStringLiteral("corvelfocus-kwin.js"));
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == script) return path;
    if (!SafeFile::makePrivateFolder(folder).ok()) return std::nullopt;
    if (!SafeFile::write(path, script, 0600).ok()) return std::nullopt;
    return path;
}

QCoro::Task<bool> KWinWindowWatcher::start()
{
    QPointer<KWinWindowWatcher> self(this);
    if (!m_bus.isConnected()) co_return false;
    if (!m_bus.registerObject(QString::fromLatin1(objectPath), this, QDBusConnection::ExportAllSlots)
        && m_bus.objectRegisteredAt(QString::fromLatin1(objectPath)) != this)
        co_return false;
    if (!m_bus.registerService(QString::fromLatin1(serviceName))) co_return false;

    // A copy left by an earlier run (or another build) goes first, so this one's text runs.
    const QVariantList name {QString::fromLatin1(pluginName)};
    const auto isLoadedCall = scriptingCall(QStringLiteral("isScriptLoaded"), name);
    const QDBusMessage isLoaded = co_await m_bus.asyncCall(isLoadedCall);
    if (!self || isLoaded.type() != QDBusMessage::ReplyMessage) co_return false;
    if (isLoaded.arguments().value(0).toBool()) {
        const auto unloadCall = scriptingCall(QStringLiteral("unloadScript"), name);
        co_await m_bus.asyncCall(unloadCall);
        if (!self) co_return false;
    }
    const QVariantList loadArguments {m_scriptPath, QString::fromLatin1(pluginName)};
    const auto loadCall = scriptingCall(QStringLiteral("loadScript"), loadArguments);
    const QDBusMessage loaded = co_await m_bus.asyncCall(loadCall);
    if (!self || loaded.type() != QDBusMessage::ReplyMessage || loaded.arguments().value(0).toInt() < 0) co_return false;
    m_kwin = loaded.service();
    m_loaded = true;
    const auto runCall = scriptingCall(QStringLiteral("start"));
    const QDBusMessage ran = co_await m_bus.asyncCall(runCall);
    if (!self) co_return false;
    co_return ran.type() == QDBusMessage::ReplyMessage;
}

bool KWinWindowWatcher::keepOnAllDesktops(QDBusConnection bus, const QString& dataFolder, qint64 pid, const QString& caption)
{
    // One such script at a time: the one for an earlier window has done its work.
    static const QString name = QStringLiteral("corvelfocus-all-desktops");
    if (!SafeFile::makePrivateFolder(dataFolder).ok()) return false;
    const QString path = QDir(dataFolder).filePath(name + QStringLiteral(".js"));
    // The caption goes in as a JSON string, so no title can break out of it.
    const QByteArray quoted = QJsonDocument(QJsonArray {caption}).toJson(QJsonDocument::Compact);
    const QByteArray script = "var pid = " + QByteArray::number(pid) + ";\nvar caption = " + quoted + "[0];\n" + R"(
function keep(window) {
    if (window && window.pid === pid && String(window.caption) === caption) window.onAllDesktops = true;
}
(workspace.windowAdded || workspace.clientAdded).connect(keep);
var existing = workspace.windowList ? workspace.windowList() : workspace.clientList();
for (var i = 0; i < existing.length; ++i) keep(existing[i]);
)";
    if (!SafeFile::write(path, script).ok()) return false;
    bus.call(scriptingCall(QStringLiteral("unloadScript"), {name}), QDBus::Block, 3000);
    const QDBusMessage loaded = bus.call(scriptingCall(QStringLiteral("loadScript"), {path, name}), QDBus::Block, 3000);
    if (loaded.type() != QDBusMessage::ReplyMessage || loaded.arguments().value(0).toInt() < 0) return false;
    return bus.call(scriptingCall(QStringLiteral("start")), QDBus::Block, 3000).type() == QDBusMessage::ReplyMessage;
}

std::optional<CompositorWindow> KWinWindowWatcher::parseReport(const QString& json)
{
    const QJsonObject report = QJsonDocument::fromJson(json.toUtf8()).object();
    CompositorWindow window;
    window.desktopFile = report.value(QLatin1String("desktopFile")).toString();
    window.appId = report.value(QLatin1String("windowClass")).toString();
    window.pid = report.value(QLatin1String("pid")).toInt();
    window.title = report.value(QLatin1String("title")).toString();
    const double width = report.value(QLatin1String("width")).toDouble();
    const double height = report.value(QLatin1String("height")).toDouble();
    if (width > 0 && height > 0)
        window.frame = QRectF(report.value(QLatin1String("x")).toDouble(), report.value(QLatin1String("y")).toDouble(),
                              width, height);
    if (window.desktopFile.isEmpty() && window.appId.isEmpty() && window.pid <= 0) return std::nullopt;
    return window;
}

void KWinWindowWatcher::WindowActivated(const QString& report)
{
    // Anyone on the session bus can call here; only KWin, which runs our script, is believed.
    if (!calledFromDBus() || m_kwin.isEmpty() || message().service() != m_kwin) return;
    const auto window = parseReport(report);
    const bool firstAnswer = !m_answered.exchange(true);
    bool changed = false;
    {
        QMutexLocker lock(&m_mutex);
        changed = window != m_active;
        m_active = window;
    }
    if (changed) Q_EMIT activeWindowChanged();
    if (firstAnswer) Q_EMIT answered();
}

std::optional<CompositorWindow> KWinWindowWatcher::activeWindow() const
{
    QMutexLocker lock(&m_mutex);
    return m_active;
}

} // namespace corvel
