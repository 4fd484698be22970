#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace corvel {

// Reads the members of one JSON object the way the server's replies are specified: a required
// member that is absent or null, or any member of the wrong JSON type, marks the whole read as
// failed; an optional member may be absent or null. Unknown members are ignored.
class StrictJsonReader {
public:
    explicit StrictJsonReader(const QJsonObject& object) : m_object(object) {}

    bool ok() const { return m_ok; }
    void fail() { m_ok = false; }

    QString text(QLatin1StringView key);
    std::optional<QString> optionalText(QLatin1StringView key);
    bool boolean(QLatin1StringView key);
    std::optional<bool> optionalBoolean(QLatin1StringView key);
    double number(QLatin1StringView key);
    std::optional<double> optionalNumber(QLatin1StringView key);
    QJsonObject object(QLatin1StringView key);
    std::optional<QJsonObject> optionalObject(QLatin1StringView key);
    QJsonArray array(QLatin1StringView key);
    std::optional<QJsonArray> optionalArray(QLatin1StringView key);

private:
    // The member when present, not null and of `type`; a wrong type marks the read failed, and
    // so does a missing or null member that is required.
    std::optional<QJsonValue> member(QLatin1StringView key, QJsonValue::Type type, bool required);

    QJsonObject m_object;
    bool m_ok = true;
};

// The body as one JSON object, or none when it is not JSON or not an object.
std::optional<QJsonObject> parseJsonObject(const QByteArray& body);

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

} // namespace corvel
