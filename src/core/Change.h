#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <utility>

namespace corvel {

// One field of a partial update: left unchanged, set to a value, or cleared.
// On the wire an unchanged field is left out and a cleared one is sent as null.
template <typename T>
class Change {
public:
    Change() = default; // unchanged

    static Change set(T value)
    {
        Change change;
        change.m_kind = Kind::Set;
        change.m_value = std::move(value);
        return change;
    }
    static Change cleared()
    {
        Change change;
        change.m_kind = Kind::Cleared;
        return change;
    }
    // Set when a value is given, cleared otherwise.
    static Change to(std::optional<T> value)
    {
        return value ? set(std::move(*value)) : cleared();
    }

    bool isUnchanged() const { return m_kind == Kind::Unchanged; }
    bool isSet() const { return m_kind == Kind::Set; }
    bool isCleared() const { return m_kind == Kind::Cleared; }

    // The field's value after the change: the new value, or none when cleared.
    // Only meaningful when the field changes.
    const std::optional<T>& newValue() const { return m_value; }

    // Applies the change to a field that holds an optional value.
    void applyTo(std::optional<T>& field) const
    {
        if (!isUnchanged())
            field = m_value;
    }

    // Writes the member "key": left out when unchanged, null when cleared, encode(value) when set.
    template <typename Encode>
    void writeTo(QJsonObject& object, const QString& key, Encode encode) const
    {
        if (isSet())
            object.insert(key, QJsonValue(encode(*m_value)));
        else if (isCleared())
            object.insert(key, QJsonValue(QJsonValue::Null));
    }

    bool operator==(const Change&) const = default;

private:
    enum class Kind { Unchanged, Set, Cleared };
    Kind m_kind = Kind::Unchanged;
    std::optional<T> m_value;
};

} // namespace corvel
