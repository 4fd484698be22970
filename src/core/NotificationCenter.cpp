#include "core/NotificationCenter.h"

#include <QTimer>

namespace corvel {

NotificationCenter& NotificationCenter::instance()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::post(const QString& name, const QVariant& object)
{
    Q_EMIT posted(name, object);
}

void NotificationCenter::postWhenObserved(const QString& name, const QVariant& object, int keepMs)
{
    QList<QPointer<const QObject>>& observers = m_observers[name];
    observers.removeIf([](const QPointer<const QObject>& context) { return context.isNull(); });
    if (!observers.isEmpty()) {
        post(name, object);
        return;
    }
    m_pending.insert(name, Pending{object, QDeadlineTimer(keepMs)});
}

QMetaObject::Connection NotificationCenter::observe(const QString& name, const QObject* context, Callback callback)
{
    m_observers[name].append(QPointer<const QObject>(context));
    if (const auto pending = m_pending.find(name); pending != m_pending.end()) {
        const Pending kept = *pending;
        m_pending.erase(pending);
        // After the observer's own setting up, which is what makes it observe.
        if (!kept.until.hasExpired())
            QTimer::singleShot(0, context, [callback, object = kept.object] { callback(object); });
    }
    return connect(this, &NotificationCenter::posted, context,
                   [name, callback = std::move(callback)](const QString& posted, const QVariant& object) {
                       if (posted == name) callback(object);
                   });
}

} // namespace corvel
