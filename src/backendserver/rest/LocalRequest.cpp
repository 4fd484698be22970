#include "backendserver/rest/LocalRequest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace corvel {

QByteArray LocalRequest::header(const QByteArray& name) const
{
    for (const auto& [n, v] : headers)
        if (n.compare(name, Qt::CaseInsensitive) == 0) return v;
    return {};
}

bool LocalRequest::hasHeader(const QByteArray& name) const
{
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString LocalRequest::queryValue(const QString& name) const
{
    for (const auto& [n, v] : query)
        if (n == name) return v;
    return {};
}

QStringList LocalRequest::queryValues(const QString& name) const
{
    QStringList out;
    for (const auto& [n, v] : query)
        if (n == name) out << v;
    return out;
}

bool LocalRequest::hasQuery(const QString& name) const
{
    for (const auto& q : query)
        if (q.first == name) return true;
    return false;
}

QJsonValue LocalRequest::json() const
{
    const auto doc = QJsonDocument::fromJson('[' + body + ']');
    if (!doc.isArray() || doc.array().size() != 1) return QJsonValue(QJsonValue::Null);
    return doc.array().at(0);
}

LocalResponse LocalResponse::json(int status, const QJsonValue& value)
{
    LocalResponse r;
    r.status = status;
    if (value.isArray())
        r.body = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else if (value.isObject())
        r.body = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    else {
        const auto wrapped = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
        r.body = wrapped.mid(1, wrapped.size() - 2);
    }
    r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json; charset=utf-8")));
    return r;
}

LocalResponse LocalResponse::empty(int status)
{
    LocalResponse r;
    r.status = status;
    return r;
}

namespace {

QJsonValue jsonOrNull(const QString& text)
{
    return text.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

} // namespace

LocalResponse LocalResponse::postgrestError(int status, const QString& code, const QString& message, const QString& details,
                                            const QString& hint)
{
    return LocalResponse::json(status, QJsonObject { { QStringLiteral("code"), code },
                                                    { QStringLiteral("details"), jsonOrNull(details) },
                                                    { QStringLiteral("hint"), jsonOrNull(hint) },
                                                    { QStringLiteral("message"), message } });
}

LocalResponse LocalResponse::authError(int status, const QString& errorCode, const QString& message)
{
    return LocalResponse::json(status, QJsonObject { { QStringLiteral("code"), status },
                                                    { QStringLiteral("error_code"), errorCode },
                                                    { QStringLiteral("msg"), message } });
}

} // namespace corvel
