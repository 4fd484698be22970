#include "platform/x11/X11ActiveWindowReader.h"

#include "platform/DesktopEntryIndex.h"
#include "platform/WorkContextReader.h"

#include <QCoroFuture>
#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

namespace corvel {

X11ActiveWindowReader::X11ActiveWindowReader(X11Connection::Source connection, DesktopEntryIndex& applications)
    : m_connection(std::move(connection)), m_applications(applications)
{
}

X11ActiveWindowReader::X11ActiveWindowReader()
    : X11ActiveWindowReader(&X11Connection::session, DesktopEntryIndex::system())
{
}

QCoro::Task<std::optional<FrontmostApp>> X11ActiveWindowReader::current()
{
    // Named futures throughout: GCC 12 destroys a lambda temporary inside co_await twice.
    auto app = QtConcurrent::run([this] { return readCurrent(); });
    co_return co_await app;
}

QCoro::Task<FocusedWindow> X11ActiveWindowReader::focusedWindow(std::optional<FrontmostApp> app)
{
    if (!app) co_return FocusedWindow{};
    const qint32 pid = app->pid;
    auto window = QtConcurrent::run([this, pid] { return readFocusedWindow(pid); });
    co_return co_await window;
}

QCoro::Task<std::optional<QString>> X11ActiveWindowReader::workContext(std::optional<FrontmostApp> app)
{
    std::optional<QString> bundleId;
    if (app) bundleId = app->bundleId;
    auto context = QtConcurrent::run([bundleId] { return WorkContextReader::context(bundleId); });
    co_return co_await context;
}

std::optional<FrontmostApp> X11ActiveWindowReader::readCurrent()
{
    const auto x = m_connection();
    if (!x) return std::nullopt;
    const auto window = x->activeWindow();
    if (!window) return std::nullopt;
    const auto facts = x->windowFacts(*window);
    if (!facts) return std::nullopt;
    return applicationOf(*facts, m_applications);
}

FocusedWindow X11ActiveWindowReader::readFocusedWindow(qint32 pid)
{
    FocusedWindow result;
    const auto x = m_connection();
    if (!x) return result;
    const auto window = x->activeWindow();
    if (!window) return result;
    const auto facts = x->windowFacts(*window);
    // Focus moved to another application since it was read: its window is not this one's.
    if (!facts || facts->pid != pid) return result;
    if (facts->title) {
        const QString trimmed = facts->title->trimmed();
        if (!trimmed.isEmpty()) result.title = trimmed;
    }
    result.frame = facts->frame;
    return result;
}

FrontmostApp X11ActiveWindowReader::applicationOf(const X11WindowFacts& window, DesktopEntryIndex& applications)
{
    const auto entry = applications.entryForWindowClass(window.wmInstance, window.wmClass);
    QString identifier;
    QString name;
    if (entry) {
        identifier = entry->id;
        name = entry->displayName();
    } else {
        identifier = !window.wmClass.isEmpty() ? window.wmClass : window.wmInstance;
        // The window's class names the program as it names itself; the process name is cut to
        // 15 characters by the kernel ("corvelfocus-wid").
        name = identifier;
    }
    if (name.isEmpty()) name = processName(window.pid);
    return FrontmostApp::make(name, identifier, window.pid);
}

QString X11ActiveWindowReader::processName(qint32 pid)
{
    if (pid <= 0) return {};
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(comm.readAll()).trimmed();
}

} // namespace corvel
