#pragma once

#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>

namespace corvel {

// Application-wide notification names.
namespace Notifications {
inline const QString openDashboard = QStringLiteral("focus.openDashboard");
inline const QString openRoute = QStringLiteral("focus.openRoute");
inline const QString openQuickAdd = QStringLiteral("focus.openQuickAdd");
inline const QString openSettings = QStringLiteral("focus.openSettings");
inline const QString openRecord = QStringLiteral("focus.openRecord");
inline const QString newTodo = QStringLiteral("focus.newTodo");
inline const QString newProject = QStringLiteral("focus.newProject");
inline const QString newGoal = QStringLiteral("focus.newGoal");
inline const QString signedOut = QStringLiteral("focus.signedOut");
inline const QString localBlocksReclassified = QStringLiteral("focus.localBlocksReclassified");
inline const QString googleAuthCallback = QStringLiteral("focusGoogleAuthCallback");
} // namespace Notifications

// The default notification centre: posts reach every observer of the name on the main thread.
class NotificationCenter : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void(const QVariant& object)>;

    static NotificationCenter& instance();

    void post(const QString& name, const QVariant& object = {});
    // Posts when something observes `name`; else the first observer to come within `keep` gets it,
    // once: a command that opens a page for it may run before a slow machine has made the page.
    void postWhenObserved(const QString& name, const QVariant& object = {}, int keepMs = 30'000);

    // The observation ends when `context` is destroyed or the connection is disconnected.
    QMetaObject::Connection observe(const QString& name, const QObject* context, Callback callback);

Q_SIGNALS:
    void posted(const QString& name, const QVariant& object);

private:
    struct Pending {
        QVariant object;
        QDeadlineTimer until;
    };
    QHash<QString, QList<QPointer<const QObject>>> m_observers;
    QHash<QString, Pending> m_pending;
};

} // namespace corvel
