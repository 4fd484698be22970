#pragma once

#include "FakeBackend.h"

#include "ai/ServerFunctionClient.h"
#include "backendserver/http/BackendSchema.h"

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

#include <gtest/gtest.h>

#include <optional>

namespace corvel::test {

// Answers to "ai-account" the app must tell apart: only the local backend's own 501, from an
// address on this machine, means there is no AI service to wait for.
struct AIAccountAnswer {
    const char* name;
    bool hosted;               // reached through a hosted-looking address, not 127.0.0.1
    std::optional<int> status; // none: the local backend's own answer; else this, with an "error" text
    bool serviceAbsent;
};

inline const AIAccountAnswer aiAccountAnswers[] = {
    {"the local backend's 501", false, std::nullopt, true},
    {"the same 501 from a hosted address", true, std::nullopt, false},
    {"500 on this machine", false, 500, false},
    {"404 on this machine", false, 404, false},
};

// The in-process local backend as scripts/run serves it, with a signed-in user, reached either
// at its own loopback address or at a hosted-looking one that is routed to it.
class AIAccountRig {
public:
    static inline const QUrl hostedURL = QUrl(QStringLiteral("https://backend.corvel.example"));

    explicit AIAccountRig(const AIAccountAnswer& answer)
        : m_hosted(answer.hosted)
        , m_route(backend)
    {
        EXPECT_TRUE(backend.listen());
        BackendSchema::install(backend);
        if (answer.status)
            backend.respond(FakeResponse::json(*answer.status, QJsonObject{{"error", "x"}}), "/functions/v1/ai-account", -1);
        m_token = backend.issueSession(backend.addUser(QStringLiteral("me@example.com"), QStringLiteral("pw"))).accessToken;
    }

    ServerFunctionClient server()
    {
        AccessTokenProvider provider = [token = m_token]() -> QCoro::Task<QString> { co_return QString(token); };
        return ServerFunctionClient(m_hosted ? hostedURL : backend.url(), provider, &m_route);
    }

    FakeBackend backend;

private:
    // Sends what is addressed to the hosted-looking address to the backend.
    class Route final : public QNetworkAccessManager {
    public:
        explicit Route(const FakeBackend& backend) : m_backend(backend) {}

    protected:
        QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override
        {
            if (request.url().host() != hostedURL.host()) return QNetworkAccessManager::createRequest(op, request, data);
            QUrl url = request.url();
            url.setScheme(QStringLiteral("http"));
            url.setHost(m_backend.url().host());
            url.setPort(m_backend.url().port());
            QNetworkRequest routed(request);
            routed.setUrl(url);
            return QNetworkAccessManager::createRequest(op, routed, data);
        }

    private:
        const FakeBackend& m_backend;
    };

    bool m_hosted;
    Route m_route;
    QString m_token;
};

} // namespace corvel::test
