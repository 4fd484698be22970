#include "platform/wayland/WaylandInputIdleSource.h"

#include "platform/wayland/MainThreadPart.h"
#include "platform/wayland/WaylandClient.h"

#include <ext-idle-notify-v1-client.h>
#include <kde-idle-client.h>

namespace corvel {

std::shared_ptr<MainThreadPart<WaylandInputIdleSource>> WaylandInputIdleSource::sessionPart()
{
    static const auto part = MainThreadPart<WaylandInputIdleSource>::make([]() -> std::unique_ptr<WaylandInputIdleSource> {
        WaylandClient* client = WaylandClient::session();
        return client ? create(*client) : nullptr;
    });
    return part;
}

std::unique_ptr<WaylandInputIdleSource> WaylandInputIdleSource::create(WaylandClient& client)
{
    if (!client.seat()) return nullptr;
    std::unique_ptr<WaylandInputIdleSource> source(new WaylandInputIdleSource(client));
    const auto timeout = quint32(threshold.count());
    source->m_notifier = static_cast<ext_idle_notifier_v1*>(client.bind(&ext_idle_notifier_v1_interface, 1));
    if (source->m_notifier) {
        static const ext_idle_notification_v1_listener listener = {
            .idled = [](void* data, ext_idle_notification_v1*) { static_cast<WaylandInputIdleSource*>(data)->setIdle(true); },
            .resumed = [](void* data, ext_idle_notification_v1*) { static_cast<WaylandInputIdleSource*>(data)->setIdle(false); },
        };
        source->m_notification = ext_idle_notifier_v1_get_idle_notification(source->m_notifier, timeout, client.seat());
        ext_idle_notification_v1_add_listener(source->m_notification, &listener, source.get());
    } else {
        source->m_kwinIdle = static_cast<org_kde_kwin_idle*>(client.bind(&org_kde_kwin_idle_interface, 1));
        if (!source->m_kwinIdle) return nullptr;
        static const org_kde_kwin_idle_timeout_listener listener = {
            .idle = [](void* data, org_kde_kwin_idle_timeout*) { static_cast<WaylandInputIdleSource*>(data)->setIdle(true); },
            .resumed = [](void* data, org_kde_kwin_idle_timeout*) { static_cast<WaylandInputIdleSource*>(data)->setIdle(false); },
        };
        source->m_kwinTimeout = org_kde_kwin_idle_get_idle_timeout(source->m_kwinIdle, client.seat(), timeout);
        org_kde_kwin_idle_timeout_add_listener(source->m_kwinTimeout, &listener, source.get());
    }
    client.flush();
    return source;
}

WaylandInputIdleSource::WaylandInputIdleSource(WaylandClient& client) : m_client(&client) {}

WaylandInputIdleSource::~WaylandInputIdleSource()
{
    // The proxies belong to a connection that may have closed first.
    if (!m_client) return;
    if (m_notification) ext_idle_notification_v1_destroy(m_notification);
    if (m_notifier) ext_idle_notifier_v1_destroy(m_notifier);
    if (m_kwinTimeout) org_kde_kwin_idle_timeout_release(m_kwinTimeout);
    if (m_kwinIdle) org_kde_kwin_idle_destroy(m_kwinIdle);
    m_client->flush();
}

void WaylandInputIdleSource::setIdle(bool idle)
{
    m_idle = idle;
    if (idle) m_idleSince.start();
}

std::optional<double> WaylandInputIdleSource::secondsSinceLastInput()
{
    if (!m_client || m_client->isBroken()) return std::nullopt;
    if (!m_idle) return 0.0;
    return double(threshold.count()) / 1000.0 + double(m_idleSince.elapsed()) / 1000.0;
}

} // namespace corvel
