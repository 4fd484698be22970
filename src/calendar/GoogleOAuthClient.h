#pragma once

#include "ai/ServerFunctionClient.h"
#include "ai/AIError.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>

namespace corvel {

// The calendar server function "google-oauth": the bearer token only, 60 s, every member of
// the body a text. Main thread only.
class GoogleOAuthClient {
public:
    explicit GoogleOAuthClient(ServerFunctionClient functions) : m_functions(std::move(functions)) {}

    // The body of a 2xx answer. Fails with the session's error before sending, the
    // transport's error, or BadServerResponseError (the body of such an answer is never read).
    QCoro::Task<QByteArray> call(QJsonObject body) const;

    static constexpr auto functionName = "google-oauth";

private:
    ServerFunctionClient m_functions;
};

} // namespace corvel
