#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

struct wl_display;
struct wl_interface;
struct wl_registry;
struct wl_seat;
class QSocketNotifier;

namespace corvel {

// A connection of this program's own to the Wayland compositor, beside Qt's: Qt 6.4 offers no
// public way to speak further protocols on its connection. Its events are dispatched on the
// thread that made it, as they arrive.
class WaylandClient : public QObject {
    Q_OBJECT
public:
    struct Global {
        quint32 name = 0;
        QByteArray interface;
        quint32 version = 0;
    };

    // Connects to `socket` (a name in XDG_RUNTIME_DIR or a path; empty: WAYLAND_DISPLAY) and
    // reads the compositor's globals. None when no compositor answers.
    static std::unique_ptr<WaylandClient> connectTo(const QString& socket = {});
    // The process-wide connection to this session's compositor, made on first use on the main
    // thread; null outside a Wayland session.
    static WaylandClient* session();

    ~WaylandClient() override;
    WaylandClient(const WaylandClient&) = delete;
    WaylandClient& operator=(const WaylandClient&) = delete;

    wl_display* display() const { return m_display; }
    std::optional<Global> global(const char* interface) const;
    // Binds the named global at the lower of its version and `maxVersion`; null when the
    // compositor offers none. The caller owns the proxy.
    void* bind(const wl_interface* interface, quint32 maxVersion);
    // The first seat, bound on first use and owned here; null when there is none.
    wl_seat* seat();

    // Sends what is queued and waits until the compositor has answered all of it.
    bool roundtrip();
    void flush();
    bool isBroken() const { return m_broken; }

Q_SIGNALS:
    // The compositor went away or closed the connection.
    void broken();

private:
    explicit WaylandClient(wl_display* display);
    void dispatch();
    void fail();

    static void onGlobal(void* data, wl_registry* registry, quint32 name, const char* interface, quint32 version);
    static void onGlobalRemove(void* data, wl_registry* registry, quint32 name);

    wl_display* m_display;
    wl_registry* m_registry = nullptr;
    wl_seat* m_seat = nullptr;
    QList<Global> m_globals;
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_broken = false;
};

} // namespace corvel
