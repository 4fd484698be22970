#include "ai/AICommandRunner.h"

#include "core/UuidText.h"

#include <QCoroTimer>
#include <QTimer>

namespace corvel {

AICommandRunner::AICommandRunner(AIAccountClient client, Sleeper sleep)
    : m_client(std::move(client))
    , m_sleep(std::move(sleep))
{
}

QJsonObject AICommandRunner::commandBody(const QString& kind, const QString& connectionId,
                                         const QUuid& requestKey)
{
    QJsonObject body{{QStringLiteral("action"), kind},
                     {QStringLiteral("connectionId"), connectionId},
                     {QStringLiteral("requestKey"), canonicalUuidText(requestKey)}};
    if (kind == QLatin1String("infer")) {
        body.insert(QStringLiteral("userPrompt"),
                    QStringLiteral("Corvel AI 연결 테스트입니다. 한국어로 연결되었다는 짧은 문장만 message에 넣고 "
                                   "suggestedTodos는 빈 배열로 답해주세요."));
        body.insert(QStringLiteral("systemInstruction"),
                    QStringLiteral("Return only the required JSON. No tools. This is a connection test without "
                                   "personal data."));
    }
    return body;
}

QCoro::Task<std::optional<AICommandResult::Login>>
AICommandRunner::run(QString kind, QString connectionId, std::function<bool()> cancelled) const
{
    const AIAccountClient client = m_client;
    const Sleeper sleep = m_sleep;

    const AICommandResponse accepted
        = co_await client.startCommand(commandBody(kind, connectionId, QUuid::createUuid()));
    for (int polls = 0;; ++polls) {
        if (cancelled && cancelled()) throw CancelledError();
        const AICommandResult result = co_await client.pollCommand(accepted.id);
        if (result.status == QLatin1String("succeeded")) co_return result.result;
        if (result.status == QLatin1String("failed") || result.status == QLatin1String("cancelled")
            || result.status == QLatin1String("reconciling"))
            throw AIError(AIError::Domain::CorvelAI, failedText);
        co_await sleep(pollInterval);
        if (polls == maxPolls - 1) throw AIError(AIError::Domain::CorvelAI, stillPendingText);
    }
}

QString inferSuccessMessage(const std::optional<AICommandResult::Login>& result)
{
    if (result && result->message) return *result->message;
    return QStringLiteral("응답을 확인했어요.");
}

std::optional<AILoginPrompt> loginPrompt(const std::optional<AICommandResult::Login>& result)
{
    if (!result || !result->userCode || !result->verificationUrl) return std::nullopt;
    if (*result->verificationUrl != codexDeviceLoginAddress) return std::nullopt;
    const QUrl url(*result->verificationUrl, QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    return AILoginPrompt{*result->userCode, url};
}

} // namespace corvel
