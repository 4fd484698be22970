#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace corvel {

// Reads the members of one backend row the way a typed decoder does: a required member must be
// present and not null, an optional one may be missing or null, and a member of the wrong kind
// makes the whole row unreadable (ok() turns false and stays false).
class JsonRowReader {
public:
    explicit JsonRowReader(const QJsonObject& row) : m_row(row) {}

    bool ok() const { return m_ok; }

    QString requiredText(const char* key);
    std::optional<QString> optionalText(const char* key);
    double requiredDouble(const char* key);
    std::optional<double> optionalDouble(const char* key);
    std::optional<qint64> optionalInteger(const char* key);
    bool requiredBool(const char* key);
    std::optional<bool> optionalBool(const char* key);
    // An array of whole numbers.
    std::optional<QList<qint64>> optionalIntegers(const char* key);

private:
    // The member read by `convert` (which answers none for the wrong kind); a missing required
    // member or one of the wrong kind fails the row.
    template <typename T, typename Convert>
    std::optional<T> read(const char* key, bool required, Convert convert);

    const QJsonObject& m_row;
    bool m_ok = true;
};

} // namespace corvel
