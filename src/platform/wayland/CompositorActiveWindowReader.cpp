#include "platform/wayland/CompositorActiveWindowReader.h"

#include "platform/DesktopEntryIndex.h"
#include "platform/WorkContextReader.h"
#include "platform/x11/X11ActiveWindowReader.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace corvel {

CompositorActiveWindowReader::CompositorActiveWindowReader(const CompositorWindowSource& source,
                                                           DesktopEntryIndex& applications)
    : m_source(source), m_applications(applications)
{
}

QCoro::Task<std::optional<FrontmostApp>> CompositorActiveWindowReader::current()
{
    const auto window = m_source.activeWindow();
    if (!window) co_return std::nullopt;
    std::optional<FrontmostApp> app = applicationOf(*window, m_applications);
    co_return app;
}

QCoro::Task<FocusedWindow> CompositorActiveWindowReader::focusedWindow(std::optional<FrontmostApp> app)
{
    FocusedWindow result;
    const auto window = m_source.activeWindow();
    // Focus moved to another application since it was read: its window is not this one's.
    if (!app || !window || window->pid != app->pid) co_return result;
    const QString trimmed = window->title.trimmed();
    if (!trimmed.isEmpty()) result.title = trimmed;
    result.frame = window->frame;
    co_return result;
}

QCoro::Task<std::optional<QString>> CompositorActiveWindowReader::workContext(std::optional<FrontmostApp> app)
{
    std::optional<QString> bundleId;
    if (app) bundleId = app->bundleId;
    auto context = QtConcurrent::run([bundleId] { return WorkContextReader::context(bundleId); });
    co_return co_await context;
}

FrontmostApp CompositorActiveWindowReader::applicationOf(const CompositorWindow& window, DesktopEntryIndex& applications)
{
    std::optional<DesktopEntry> entry;
    if (!window.desktopFile.isEmpty()) entry = applications.entry(window.desktopFile);
    if (!entry && !window.appId.isEmpty()) entry = applications.entryForWindowClass(window.appId, window.appId);
    QString identifier;
    QString name;
    if (entry) {
        identifier = entry->id;
        name = entry->displayName();
    } else {
        identifier = !window.desktopFile.isEmpty() ? window.desktopFile : window.appId;
        name = identifier;
    }
    if (name.isEmpty()) name = X11ActiveWindowReader::processName(window.pid);
    return FrontmostApp::make(name, identifier, window.pid);
}

} // namespace corvel
