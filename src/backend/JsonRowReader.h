#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvel {

// Every element of `array` read with `T::fromJson`; none when any element is not an object or
// does not read.
template <typename T>
std::optional<QList<T>> readEach(const QJsonArray& array)
{
    QList<T> out;
    out.reserve(array.size());
    for (const QJsonValue& v : array) {
        if (!v.isObject()) return std::nullopt;
        auto item = T::fromJson(v.toObject());
        if (!item) return std::nullopt;
        out.append(std::move(*item));
    }
    return out;
}

// Reads the members of one backend row the way a typed decoder does: a required member must be
// present and not null, an optional one may be missing or null, and a member of the wrong kind
// makes the whole row unreadable (ok() turns false and stays false). Unknown members are ignored.
class JsonRowReader {
public:
    explicit JsonRowReader(QJsonObject row) : m_row(std::move(row)) {}

    bool ok() const { return m_ok; }

    QString requiredText(const char* key);
    std::optional<QString> optionalText(const char* key);
    double requiredDouble(const char* key);
    std::optional<double> optionalDouble(const char* key);
    // A JSON number with an integral value; a fraction fails the row.
    qint64 requiredInteger(const char* key);
    std::optional<qint64> optionalInteger(const char* key);
    bool requiredBool(const char* key);
    std::optional<bool> optionalBool(const char* key);
    // An array of whole numbers.
    std::optional<QList<qint64>> optionalIntegers(const char* key);
    // An array of texts.
    std::optional<QStringList> optionalTexts(const char* key);
    QJsonObject requiredObject(const char* key);
    std::optional<QJsonObject> optionalObject(const char* key);
    QJsonArray requiredArray(const char* key);
    std::optional<QJsonArray> optionalArray(const char* key);
    // An optional array of objects, each read with T::fromJson; one that does not read fails the row.
    template <typename T>
    std::optional<QList<T>> optionalObjects(const char* key)
    {
        return read<QList<T>>(key, false, [](const QJsonValue& v) -> std::optional<QList<T>> {
            return v.isArray() ? readEach<T>(v.toArray()) : std::nullopt;
        });
    }
    // An optional member read by `convert`, which answers none for the wrong kind.
    template <typename T, typename Convert>
    std::optional<T> optional(const char* key, Convert convert)
    {
        return read<T>(key, false, convert);
    }
    // A required member read by `convert`; none also when it is missing.
    template <typename T, typename Convert>
    std::optional<T> required(const char* key, Convert convert)
    {
        return read<T>(key, true, convert);
    }

private:
    // The member read by `convert` (which answers none for the wrong kind); a missing required
    // member or one of the wrong kind fails the row.
    template <typename T, typename Convert>
    std::optional<T> read(const char* key, bool required, Convert convert)
    {
        const auto v = m_row.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull()) {
            if (required) m_ok = false;
            return std::nullopt;
        }
        std::optional<T> out = convert(v);
        if (!out) m_ok = false;
        return out;
    }

    QJsonObject m_row;
    bool m_ok = true;
};

// The body as one JSON object, or none when it is not JSON or not an object.
std::optional<QJsonObject> parseJsonObject(const QByteArray& body);

} // namespace corvel
