#include "platform/wayland/WaylandClient.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>

#include <wayland-client.h>

#include <cerrno>

namespace corvel {

std::unique_ptr<WaylandClient> WaylandClient::connectTo(const QString& socket)
{
    const QByteArray name = socket.toLocal8Bit();
    wl_display* display = wl_display_connect(socket.isEmpty() ? nullptr : name.constData());
    if (!display) return nullptr;
    std::unique_ptr<WaylandClient> client(new WaylandClient(display));
    if (!client->roundtrip()) return nullptr;
    return client;
}

WaylandClient* WaylandClient::session()
{
    static WaylandClient* client = [] () -> WaylandClient* {
        if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qEnvironmentVariable("XDG_SESSION_TYPE") != QLatin1String("wayland"))
            return nullptr;
        Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
        return connectTo().release();
    }();
    return client;
}

WaylandClient::WaylandClient(wl_display* display) : m_display(display)
{
    static const wl_registry_listener listener = {
        .global = &WaylandClient::onGlobal,
        .global_remove = &WaylandClient::onGlobalRemove,
    };
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &listener, this);
    m_notifier = std::make_unique<QSocketNotifier>(wl_display_get_fd(m_display), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &WaylandClient::dispatch);
}

WaylandClient::~WaylandClient()
{
    m_notifier.reset();
    if (m_seat) wl_seat_destroy(m_seat);
    if (m_registry) wl_registry_destroy(m_registry);
    wl_display_disconnect(m_display);
}

void WaylandClient::onGlobal(void* data, wl_registry*, quint32 name, const char* interface, quint32 version)
{
    static_cast<WaylandClient*>(data)->m_globals.append(Global{name, QByteArray(interface), version});
}

void WaylandClient::onGlobalRemove(void* data, wl_registry*, quint32 name)
{
    auto& globals = static_cast<WaylandClient*>(data)->m_globals;
    globals.removeIf([name](const Global& g) { return g.name == name; });
}

std::optional<WaylandClient::Global> WaylandClient::global(const char* interface) const
{
    for (const Global& g : m_globals)
        if (g.interface == interface) return g;
    return std::nullopt;
}

void* WaylandClient::bind(const wl_interface* interface, quint32 maxVersion)
{
    const auto found = global(interface->name);
    if (!found) return nullptr;
    return wl_registry_bind(m_registry, found->name, interface, std::min(found->version, maxVersion));
}

wl_seat* WaylandClient::seat()
{
    if (!m_seat) m_seat = static_cast<wl_seat*>(bind(&wl_seat_interface, 1));
    return m_seat;
}

bool WaylandClient::roundtrip()
{
    if (m_broken) return false;
    if (wl_display_roundtrip(m_display) < 0) {
        fail();
        return false;
    }
    return true;
}

void WaylandClient::flush()
{
    if (!m_broken && wl_display_flush(m_display) < 0 && errno != EAGAIN) fail();
}

// Reads what arrived and runs its handlers; the handlers may queue requests, sent at the end.
void WaylandClient::dispatch()
{
    if (m_broken) return;
    while (wl_display_prepare_read(m_display) != 0) {
        if (wl_display_dispatch_pending(m_display) < 0) return fail();
    }
    if (wl_display_read_events(m_display) < 0) return fail();
    if (wl_display_dispatch_pending(m_display) < 0) return fail();
    flush();
}

void WaylandClient::fail()
{
    if (m_broken) return;
    m_broken = true;
    m_notifier->setEnabled(false);
    Q_EMIT broken();
}

} // namespace corvel
