#include "platform/gnome/GnomeActiveWindowReader.h"

#include "platform/DesktopEntryIndex.h"
#include "platform/WorkContextReader.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace corvel {

GnomeActiveWindowReader::GnomeActiveWindowReader(GnomeShell shell, DesktopEntryIndex& applications)
    : m_shell(std::move(shell)), m_applications(applications)
{
}

QCoro::Task<std::optional<FrontmostApp>> GnomeActiveWindowReader::current()
{
    // Named futures throughout: GCC 12 destroys a lambda temporary inside co_await twice.
    auto app = QtConcurrent::run([this]() -> std::optional<FrontmostApp> {
        const auto window = m_shell.focusedWindow();
        if (!window) return std::nullopt;
        return applicationOf(*window, m_applications);
    });
    co_return co_await app;
}

QCoro::Task<FocusedWindow> GnomeActiveWindowReader::focusedWindow(std::optional<FrontmostApp> app)
{
    if (!app) co_return FocusedWindow{};
    const qint32 pid = app->pid;
    auto read = QtConcurrent::run([this, pid] {
        FocusedWindow result;
        const auto window = m_shell.focusedWindow();
        // Focus moved to another application since it was read: its window is not this one's.
        if (!window || window->pid != pid) return result;
        const QString title = window->title.trimmed();
        if (!title.isEmpty()) result.title = title;
        if (!window->frame.isEmpty()) result.frame = window->frame;
        return result;
    });
    co_return co_await read;
}

QCoro::Task<std::optional<QString>> GnomeActiveWindowReader::workContext(std::optional<FrontmostApp> app)
{
    if (!app) co_return std::nullopt;
    const QString bundleId = app->bundleId;
    auto context = QtConcurrent::run([bundleId] { return WorkContextReader::context(bundleId); });
    co_return co_await context;
}

FrontmostApp GnomeActiveWindowReader::applicationOf(const GnomeFocusedWindow& window, DesktopEntryIndex& applications)
{
    std::optional<DesktopEntry> entry;
    if (!window.appId.isEmpty()) entry = applications.entry(window.appId);
    if (!entry) entry = applications.entryForWindowClass(window.wmClass, window.wmClass);
    if (entry) return FrontmostApp::make(entry->displayName(), entry->id, window.pid);
    // The Shell knew an entry this process cannot see (a sandboxed application's): its id stands.
    const QString identifier = !window.appId.isEmpty() ? window.appId : window.wmClass;
    const QString name = !window.appName.isEmpty() ? window.appName : identifier;
    return FrontmostApp::make(name, identifier, window.pid);
}

} // namespace corvel
