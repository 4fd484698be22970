#include "projects/review/DeclinedSuggestions.h"

#include "core/UserDefaults.h"

#include <QTimeZone>
#include <QVariantMap>

namespace corvel {

QHash<QString, QDateTime> DeclinedSuggestions::load() const
{
    QHash<QString, QDateTime> declined;
    const std::optional<QVariantMap> stored = m_defaults->dictionary(key);
    if (!stored)
        return declined;
    for (auto it = stored->cbegin(); it != stored->cend(); ++it) {
        switch (it.value().typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
            break;
        default:
            return {};
        }
        const double seconds = it.value().toDouble();
        declined.insert(it.key(), QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000.0), Qt::UTC));
    }
    return declined;
}

void DeclinedSuggestions::save(const QHash<QString, QDateTime>& declined)
{
    QVariantMap stored;
    for (auto it = declined.cbegin(); it != declined.cend(); ++it)
        stored.insert(it.key(), double(it.value().toMSecsSinceEpoch()) / 1000.0);
    m_defaults->setDictionary(key, stored);
}

void DeclinedSuggestions::record(const QString& id, const QDateTime& now)
{
    QHash<QString, QDateTime> declined = load();
    declined.insert(id, now);
    const QDateTime cutoff = now.addSecs(-expirySeconds);
    for (auto it = declined.begin(); it != declined.end();) {
        if (it.value() > cutoff)
            ++it;
        else
            it = declined.erase(it);
    }
    save(declined);
}

bool DeclinedSuggestions::hides(const QString& id, const QDateTime& now) const
{
    const QHash<QString, QDateTime> declined = load();
    const auto it = declined.constFind(id);
    return it != declined.cend() && it.value().msecsTo(now) < expirySeconds * 1000;
}

} // namespace corvel
