#include "ai/FocusAnalyzeClient.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace corvel {

namespace {

QByteArray modeBody(const QString& mode)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("mode"), mode}}).toJson(QJsonDocument::Compact);
}

} // namespace

void FocusAnalyzeResponseParser::validate(int statusCode, const QByteArray& data)
{
    if (statusCode >= 200 && statusCode <= 299) return;
    // The AI clients show an empty error text as it stands.
    throw FocusAnalyzeError(functionErrorMessage(data, BlankFunctionError::Kept));
}

QCoro::Task<void> LiveFocusAnalyzeClient::requestAnalysis(std::optional<QString> mode)
{
    std::optional<QByteArray> body;
    if (mode) body = modeBody(*mode);
    const ServerFunctionReply reply = co_await m_server.post(functionName, std::move(body));
    if (!reply.statusCode) throw FocusAnalyzeError(defaultServerErrorMessage);
    FocusAnalyzeResponseParser::validate(*reply.statusCode, reply.body);
}

} // namespace corvel
