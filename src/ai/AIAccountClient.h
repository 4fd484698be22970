#pragma once

#include "ai/AIAccountSnapshot.h"
#include "ai/AIError.h"
#include "ai/ServerFunctionClient.h"
#include "backend/BackendError.h"
#include "backend/JsonRowReader.h"

#include <QCoroTask>
#include <QJsonObject>

#include <optional>

namespace corvel {

// The backend on this machine has no AI service and says so in its own words (a 501): there is
// no AI to set up or wait for, and nothing is wrong with the network.
class AIServiceAbsentError : public FunctionError {
public:
    explicit AIServiceAbsentError(const QByteArray& body) : FunctionError(501, body) {}
};

// Whether the service is absent after `failure`, having been known absent or not: that answer
// says so, another answer says it is there, and no answer at all (the backend stopped or
// starting again) tells nothing, so an absent service does not turn into a connection to make.
bool isServiceAbsentAfter(const std::exception_ptr& failure, bool knownAbsent);

// What one caller of "ai-account" accepts as success and how it words a refusal. The request
// itself is the same for every caller.
struct AIAccountCall {
    enum class Acceptance { AnySuccess, Exactly200 };

    Acceptance acceptance = Acceptance::AnySuccess;
    // Thrown on a refusal; none throws BadServerResponseError.
    std::optional<AIError> refusal;
    // A 501 from a backend on this machine throws AIServiceAbsentError instead of the refusal.
    bool tellsServiceAbsent = false;

    bool accepts(const ServerFunctionReply& reply) const;
    [[noreturn]] void refuse() const;

    // The callers of the program.
    static AIAccountCall connectionsView();
    static AIAccountCall sidebar();
    static AIAccountCall setupGate();
    static AIAccountCall statusMonitor();
    static AIAccountCall registerMac();
};

// The "ai-account" function: list, select, model and the commands. Every request goes through
// post(); a reply body that does not read throws DecodingError.
class AIAccountClient {
public:
    static inline const QString functionName = QStringLiteral("ai-account");

    AIAccountClient(ServerFunctionClient server, AIAccountCall call);

    const AIAccountCall& call() const { return m_call; }

    // The reply body, unchanged and possibly empty, once the caller's rule accepts the status;
    // the refusal never reads the body.
    QCoro::Task<QByteArray> post(QJsonObject body) const;

    // {"action": "list"}
    static QJsonObject listRequestBody();

    QCoro::Task<AIAccountSnapshot> list() const;
    QCoro::Task<void> select(QString connectionId) const;
    // An empty model id chooses the default model and is sent as null.
    QCoro::Task<void> setModel(QString connectionId, QString model) const;
    QCoro::Task<AICommandResponse> startCommand(QJsonObject body) const;
    QCoro::Task<AICommandResult> pollCommand(QString commandId) const;

private:
    ServerFunctionClient m_server;
    AIAccountCall m_call;
};

// Reads a reply body as one record with its strict fromJson; throws DecodingError otherwise.
template <typename T>
T decodeReply(const QByteArray& body)
{
    if (const auto object = parseJsonObject(body)) {
        if (auto value = T::fromJson(*object)) return std::move(*value);
    }
    throw DecodingError();
}

} // namespace corvel
