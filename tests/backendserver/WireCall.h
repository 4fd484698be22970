#pragma once

#include "backendserver/http/LocalBackend.h"

#include "RunSync.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <gtest/gtest.h>

#include <optional>

namespace corvel::test {

struct WireAnswer {
    int status = 0;
    QJsonValue body;
};

// One request to `backend` over HTTP as the app sends it: with the anonymous key unless told
// otherwise and the bearer `token` when there is one.
inline WireAnswer sendOverWire(QNetworkAccessManager& network, const LocalBackend& backend, const QByteArray& method,
                               const QString& path, const QJsonValue& body = {},
                               std::optional<QString> token = std::nullopt, bool withKey = true)
{
    QNetworkRequest request(QUrl(backend.url().toString() + path));
    if (withKey) request.setRawHeader("apikey", backend.anonKey().toUtf8());
    if (token) request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    const QByteArray bytes = body.isObject() ? QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact)
        : body.isArray()                    ? QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact)
                                            : QByteArray();
    QNetworkReply* reply = network.sendCustomRequest(request, method, bytes);
    EXPECT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    WireAnswer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray raw = reply->readAll();
    const auto doc = QJsonDocument::fromJson('[' + raw + ']');
    answer.body = doc.isArray() && doc.array().size() == 1 ? doc.array().at(0) : QJsonValue();
    reply->deleteLater();
    return answer;
}

} // namespace corvel::test
