#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace corvel {

// One request exactly as it reached the local backend.
struct LocalRequest {
    QByteArray method;
    QString path;                          // decoded, e.g. "/rest/v1/focus_devices"
    QByteArray rawQuery;                   // as sent, still percent-encoded
    QList<QPair<QString, QString>> query;  // decoded ('+' read as a blank, as the real server does)
    QList<QPair<QByteArray, QByteArray>> headers; // as sent, names in their original case
    QByteArray body;

    // Header by case-insensitive name; empty when absent.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
    // First value of a query parameter; empty when absent.
    QString queryValue(const QString& name) const;
    QStringList queryValues(const QString& name) const;
    bool hasQuery(const QString& name) const;
    // The body as JSON (null when it is not JSON).
    QJsonValue json() const;
};

struct LocalResponse {
    int status = 200;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;

    static LocalResponse json(int status, const QJsonValue& value);
    static LocalResponse empty(int status);
    // The REST layer's error body: code, details, hint, message (an empty text is null).
    static LocalResponse postgrestError(int status, const QString& code, const QString& message,
                                        const QString& details = {}, const QString& hint = {});
    // The auth service's error body: code, error_code, msg.
    static LocalResponse authError(int status, const QString& errorCode, const QString& message);
};

} // namespace corvel
