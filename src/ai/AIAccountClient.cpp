#include "ai/AIAccountClient.h"

#include "backend/BackendConfig.h"

#include <QJsonValue>

namespace corvel {

namespace {

// Built outside the coroutines: GCC 12 cannot compile QStringLiteral inside one.
QJsonObject actionBody(const QString& action, std::initializer_list<std::pair<QString, QJsonValue>> members = {})
{
    QJsonObject body{{QStringLiteral("action"), action}};
    for (const auto& [k, v] : members) body.insert(k, v);
    return body;
}

QJsonObject listBody()
{
    return actionBody(QStringLiteral("list"));
}

QJsonObject selectBody(const QString& connectionId)
{
    return actionBody(QStringLiteral("select"), {{QStringLiteral("connectionId"), connectionId}});
}

QJsonObject modelBody(const QString& connectionId, const QString& model)
{
    return actionBody(QStringLiteral("model"),
                      {{QStringLiteral("connectionId"), connectionId},
                       {QStringLiteral("model"), model.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(model)}});
}

QJsonObject pollBody(const QString& commandId)
{
    return actionBody(QStringLiteral("command"), {{QStringLiteral("commandId"), commandId}});
}

} // namespace

QJsonObject AIAccountClient::listRequestBody()
{
    return listBody();
}

bool AIAccountCall::accepts(const ServerFunctionReply& reply) const
{
    if (acceptance == Acceptance::Exactly200) return reply.statusCode == 200;
    return reply.isSuccess();
}

void AIAccountCall::refuse() const
{
    if (refusal) throw *refusal;
    throw BadServerResponseError();
}

AIAccountCall AIAccountCall::connectionsView()
{
    return {Acceptance::AnySuccess,
            AIError(AIError::Domain::CorvelAI,
                    QStringLiteral("AI 연결을 확인하지 못했어요. AI 상태를 확인하고 다시 시도해 주세요.")),
            true};
}

AIAccountCall AIAccountCall::sidebar()
{
    return {Acceptance::AnySuccess,
            AIError(AIError::Domain::CorvelAI, QStringLiteral("설정을 확인하지 못했어요. 연결 상태를 확인해 주세요.")),
            true};
}

AIAccountCall AIAccountCall::setupGate()
{
    return {Acceptance::Exactly200, std::nullopt, true};
}

AIAccountCall AIAccountCall::statusMonitor()
{
    return {Acceptance::AnySuccess, std::nullopt};
}

AIAccountCall AIAccountCall::registerMac()
{
    return {Acceptance::Exactly200,
            AIError(AIError::Domain::CorvelLocalAI,
                    QStringLiteral("컴퓨터에 AI를 등록하지 못했어요. 연결 기능 활성화 여부와 기기 등록 한도를 확인해 주세요."))};
}

AIAccountClient::AIAccountClient(ServerFunctionClient server, AIAccountCall call)
    : m_server(std::move(server))
    , m_call(std::move(call))
{
}

QCoro::Task<QByteArray> AIAccountClient::post(QJsonObject body) const
{
    const AIAccountCall call = m_call;
    // Only a backend on this machine is taken at its word: a hosted one's 501 stays a refusal.
    const bool local = isOnThisMachine(m_server.baseURL());
    const ServerFunctionReply reply = co_await m_server.post(functionName, std::move(body));
    if (!call.accepts(reply)) {
        if (call.tellsServiceAbsent && local && reply.statusCode == 501) throw AIServiceAbsentError(reply.body);
        call.refuse();
    }
    co_return reply.body;
}

bool isServiceAbsentAfter(const std::exception_ptr& failure, bool knownAbsent)
{
    if (!failure) return false;
    try {
        std::rethrow_exception(failure);
    } catch (const AIServiceAbsentError&) {
        return true;
    } catch (const NetworkError&) {
        return knownAbsent;
    } catch (...) {
        return false;
    }
}

QCoro::Task<AIAccountSnapshot> AIAccountClient::list() const
{
    const QByteArray body = co_await post(listBody());
    co_return decodeReply<AIAccountSnapshot>(body);
}

QCoro::Task<void> AIAccountClient::select(QString connectionId) const
{
    co_await post(selectBody(connectionId));
}

QCoro::Task<void> AIAccountClient::setModel(QString connectionId, QString model) const
{
    co_await post(modelBody(connectionId, model));
}

QCoro::Task<AICommandResponse> AIAccountClient::startCommand(QJsonObject body) const
{
    const QByteArray reply = co_await post(std::move(body));
    co_return decodeReply<AICommandResponse>(reply);
}

QCoro::Task<AICommandResult> AIAccountClient::pollCommand(QString commandId) const
{
    const QByteArray reply = co_await post(pollBody(commandId));
    co_return decodeReply<AICommandResult>(reply);
}

} // namespace corvel
