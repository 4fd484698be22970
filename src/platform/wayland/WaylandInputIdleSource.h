#pragma once

#include "platform/InputIdleSource.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <memory>

struct ext_idle_notifier_v1;
struct ext_idle_notification_v1;
struct org_kde_kwin_idle;
struct org_kde_kwin_idle_timeout;

namespace corvel {

class WaylandClient;
template <typename T>
class MainThreadPart;

// Seconds since the last input from the compositor's idle notices: ext-idle-notify, else KWin's
// older idle protocol (what wlroots before 0.16 offers). Both only say when the seat has had no
// input for a set time and when input came again, so one short time is registered and the
// seconds are counted from the notice: exact to that time, a second.
class WaylandInputIdleSource final : public QObject, public InputIdleSource {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds threshold {1000};

    // Null when the compositor offers neither protocol or no seat. Main thread.
    static std::unique_ptr<WaylandInputIdleSource> create(WaylandClient& client);
    // The one on this session's connection (WaylandClient::session()), made on first use.
    static std::shared_ptr<MainThreadPart<WaylandInputIdleSource>> sessionPart();
    ~WaylandInputIdleSource() override;

    // None when the connection broke.
    std::optional<double> secondsSinceLastInput() override;

private:
    explicit WaylandInputIdleSource(WaylandClient& client);
    void setIdle(bool idle);

    QPointer<WaylandClient> m_client;
    ext_idle_notifier_v1* m_notifier = nullptr;
    ext_idle_notification_v1* m_notification = nullptr;
    org_kde_kwin_idle* m_kwinIdle = nullptr;
    org_kde_kwin_idle_timeout* m_kwinTimeout = nullptr;
    bool m_idle = false;
    QElapsedTimer m_idleSince;
};

} // namespace corvel
