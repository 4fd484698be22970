#include "backendserver/postgres/PgStatements.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

#include <cmath>

namespace corvel::pgsql {

namespace {

// An element of an array literal: quoted, with quotes and backslashes escaped.
QString arrayElement(const QJsonValue& v)
{
    if (v.isNull() || v.isUndefined()) return QStringLiteral("NULL");
    QString text;
    if (v.isString()) text = v.toString();
    else if (v.isBool()) text = v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    else if (v.isDouble()) text = QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    else text = QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'"', QStringLiteral("\\\""));
    return u'"' + text + u'"';
}

} // namespace

QString personalDelete(const QString& sql)
{
    static const QString deleteFrom = QStringLiteral("DELETE FROM ");
    static const QString returning = QStringLiteral(" RETURNING ");
    static const QString where = QStringLiteral(" WHERE ");
    const qsizetype answerAt = sql.lastIndexOf(returning);
    if (!sql.startsWith(deleteFrom) || answerAt < 0) return sql;
    const QString target = sql.mid(deleteFrom.size(), answerAt - deleteFrom.size());
    const qsizetype filterAt = target.indexOf(where);
    const QString table = filterAt < 0 ? target : target.left(filterAt);
    const QString filter = filterAt < 0 ? QString() : target.mid(filterAt);
    return QStringLiteral("SELECT %1 FROM auth.delete_own(NULL::%2, ARRAY(SELECT ctid FROM %2%3))")
        .arg(sql.mid(answerAt + returning.size()), table, filter);
}

std::optional<QString> parameterText(const db::Type& type, const db::SqlValue& value)
{
    if (db::isNull(value)) return std::nullopt;
    if (type.array) {
        // Kept as the JSON text of the list.
        const QJsonArray items = QJsonDocument::fromJson(std::get<QString>(value).toUtf8()).array();
        QStringList out;
        for (const QJsonValue& item : items) out << arrayElement(item);
        return u'{' + out.join(u',') + u'}';
    }
    if (type.base == db::BaseType::Boolean) return std::get<qint64>(value) != 0 ? QStringLiteral("true") : QStringLiteral("false");
    if (const auto* i = std::get_if<qint64>(&value)) return QString::number(*i);
    if (const auto* d = std::get_if<double>(&value)) {
        if (std::isinf(*d)) return *d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
        return QString::number(*d, 'g', QLocale::FloatingPointShortest);
    }
    return std::get<QString>(value);
}

QCoro::Task<QList<QList<db::SqlValue>>> run(PgConnection& connection, SqlStatement statement, QString role)
{
    PgConnection::Parameters parameters;
    parameters.reserve(statement.parameters.size());
    for (qsizetype i = 0; i < statement.parameters.size(); ++i)
        parameters << parameterText(statement.parameterTypes.value(i), statement.parameters.at(i));
    const PgResult result = co_await connection.query(personalDelete(statement.sql), parameters, role);
    QList<QList<db::SqlValue>> rows;
    rows.reserve(result.rows.size());
    for (const auto& raw : result.rows) {
        QList<db::SqlValue> row;
        row.reserve(raw.size());
        for (qsizetype c = 0; c < raw.size(); ++c) {
            if (!raw.at(c) || c >= statement.columns.size()) {
                row << db::SqlValue();
                continue;
            }
            row << db::fromText(statement.columns.at(c).second, QString::fromUtf8(*raw.at(c)));
        }
        rows << row;
    }
    co_return rows;
}

PostgrestError restError(const DatabaseError& error)
{
    return PostgrestError(error.sqlstate(), error.message(), error.detail(), error.hint());
}

} // namespace corvel::pgsql
