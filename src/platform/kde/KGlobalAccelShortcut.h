#pragma once

#include "platform/GlobalShortcut.h"

#include <QDBusConnection>

namespace corvel {

// One key combination through KDE's global shortcut service (KGlobalAccel, inside KWin on
// Wayland): registered under our component, set, and announced when pressed.
class KGlobalAccelShortcut final : public GlobalShortcut {
    Q_OBJECT
public:
    // `keys` in Qt's encoding (modifiers | key, e.g. Ctrl+Alt+N); the action's names as the
    // desktop's shortcut settings show them.
    KGlobalAccelShortcut(QDBusConnection bus, int keys, QString actionName, QString actionTitle, QObject* parent = nullptr);
    ~KGlobalAccelShortcut() override;

    // Blocking D-Bus calls: at start, on the main thread, answered at once by KWin.
    Outcome grab() override;
    void release() override;

    static constexpr auto component = "corvelfocus";

private Q_SLOTS:
    void onPressed(const QString& componentName, const QString& actionName, qlonglong timestamp);

private:
    QStringList actionId() const;

    QDBusConnection m_bus;
    int m_keys;
    QString m_actionName;
    QString m_actionTitle;
    bool m_grabbed = false;
};

} // namespace corvel
