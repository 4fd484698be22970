#include "core/NotificationCenter.h"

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

QMetaObject::Connection NotificationCenter::observe(const QString& name, const QObject* context, Callback callback)
{
    return connect(this, &NotificationCenter::posted, context,
                   [name, callback = std::move(callback)](const QString& posted, const QVariant& object) {
                       if (posted == name) callback(object);
                   });
}

} // namespace corvel
