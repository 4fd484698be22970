#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

namespace corvel {

class UserDefaults;

// The review suggestions the user declined, kept 28 days in the user defaults on this computer.
// Nothing is cached: every call reads or writes the defaults.
class DeclinedSuggestions {
public:
    static inline const QString key = QStringLiteral("projects.declinedSuggestions");
    static constexpr qint64 expirySeconds = 2'419'200;

    explicit DeclinedSuggestions(UserDefaults& defaults) : m_defaults(&defaults) {}

    // Id → when it was declined. A stored value of any other shape reads as empty as a whole.
    QHash<QString, QDateTime> load() const;
    void save(const QHash<QString, QDateTime>& declined);
    // Sets the id's entry to now and drops every entry 28 days old or older.
    void record(const QString& id, const QDateTime& now);
    // Declined less than 28 days before now (an entry dated after now hides too).
    bool hides(const QString& id, const QDateTime& now) const;

private:
    UserDefaults* m_defaults;
};

} // namespace corvel
