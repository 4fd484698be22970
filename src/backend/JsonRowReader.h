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
    // Present and not null; a missing required member fails the row.
    bool present(const char* key, bool required);

    const QJsonObject& m_row;
    bool m_ok = true;
};

} // namespace corvel
