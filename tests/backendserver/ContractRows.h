#pragma once

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

namespace corvel::test {

// A contract file, read once; empty when it cannot be read, which the suites report with its path.
inline const QJsonObject& contractAt(const char* path)
{
    static QHash<QString, QJsonObject> read;
    const QString name = QString::fromUtf8(path);
    if (!read.contains(name)) {
        QFile file(name);
        read.insert(name, file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject());
    }
    return read[name];
}

// How the contract cases, shared with the PostgreSQL schema's tests, compare rows: ids in lower
// case, a list in any order.
inline QJsonValue normalized(const QJsonValue& value)
{
    static const QRegularExpression uuid(QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    if (value.isString() && uuid.match(value.toString()).hasMatch()) return value.toString().toLower();
    if (value.isObject()) {
        QJsonObject out;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) out.insert(it.key(), normalized(it.value()));
        return out;
    }
    if (value.isArray()) {
        QList<QJsonValue> items;
        for (const QJsonValue& item : value.toArray()) items << normalized(item);
        auto text = [](const QJsonValue& v) { return QJsonDocument(QJsonArray { v }).toJson(QJsonDocument::Compact); };
        std::sort(items.begin(), items.end(), [&](const QJsonValue& a, const QJsonValue& b) { return text(a) < text(b); });
        QJsonArray out;
        for (const QJsonValue& item : items) out.append(item);
        return out;
    }
    return value;
}

// Every row in `all` (a table's, all users'), with only the columns the expected rows name.
inline QJsonArray rowsLike(const QJsonArray& all, const QJsonArray& expected)
{
    QStringList columns;
    for (const QJsonValue& row : expected)
        for (const QString& key : row.toObject().keys())
            if (!columns.contains(key)) columns << key;
    QJsonArray out;
    for (const QJsonValue& row : all) {
        QJsonObject picked;
        for (const QString& column : columns) {
            const QJsonValue v = row.toObject().value(column);
            picked.insert(column, v.isUndefined() ? QJsonValue(QJsonValue::Null) : v);
        }
        out.append(picked);
    }
    return out;
}

} // namespace corvel::test
