#pragma once

#include <QList>
#include <QWindow>

namespace corvel {

class DashboardWindowHost;

// The dashboard's place among the desktop's windows. The bookkeeping of the activation policy
// is kept (regular while a main window shows, accessory after the last one closed) though Linux
// has no Dock to show or hide: those calls do nothing here.
class DockPresence {
public:
    enum class ActivationPolicy { Accessory, Regular };

    // The one way to open the dashboard: created on first use, shown, raised and activated.
    static void showDashboard();
    // Visible windows that can be a main window, panels and tool windows left out.
    static QList<QWindow*> visibleMainWindows();
    // After a window closed: one turn later, no visible main window means accessory.
    static void windowClosed();

    static ActivationPolicy policy() { return s_policy; }
    static void setHost(DashboardWindowHost* host) { s_host = host; }

private:
    static inline ActivationPolicy s_policy = ActivationPolicy::Accessory;
    static inline DashboardWindowHost* s_host = nullptr;
};

} // namespace corvel
