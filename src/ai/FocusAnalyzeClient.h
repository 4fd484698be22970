#pragma once

#include "ai/ServerFunctionClient.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

namespace corvel {

// Asks the server to run an analysis of the user's activity (the program asks only for the
// morning briefing). Success means only that the server accepted the request.
class FocusAnalyzeClient {
public:
    virtual ~FocusAnalyzeClient() = default;
    virtual QCoro::Task<void> requestAnalysis(std::optional<QString> mode) = 0;
};

class FocusAnalyzeError : public ServerFunctionError {
public:
    using ServerFunctionError::ServerFunctionError;
};

namespace FocusAnalyzeResponseParser {
// Returns on 200...299 without reading the body; otherwise throws FocusAnalyzeError with the
// envelope's message.
void validate(int statusCode, const QByteArray& data);
} // namespace FocusAnalyzeResponseParser

class LiveFocusAnalyzeClient final : public FocusAnalyzeClient {
public:
    static inline const QString functionName = QStringLiteral("focus-analyze");

    explicit LiveFocusAnalyzeClient(ServerFunctionClient server) : m_server(std::move(server)) {}

    // With a mode the body is {"mode": mode}; without one the request has no body at all.
    QCoro::Task<void> requestAnalysis(std::optional<QString> mode) override;

private:
    ServerFunctionClient m_server;
};

} // namespace corvel
