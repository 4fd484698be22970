#pragma once

#include "ai/ServerFunctionClient.h"
#include "core/UserDefaults.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace corvel {

// The AI's label of what the user is doing now.
struct LiveActivityLabel {
    QString summary;
    std::optional<QString> projectName;
    // 0.5 when the server gave none; never clamped.
    double confidence = 0.5;
    QDateTime endedAt;
    std::optional<QUuid> todoId;

    bool operator==(const LiveActivityLabel&) const = default;
};

// The AI's label of one uploaded activity block.
struct BlockActivityLabel {
    QUuid id;
    // Never empty.
    QString summary;
    double confidence = 0.5;
    std::optional<QUuid> projectId;

    bool operator==(const BlockActivityLabel&) const = default;
};

struct FocusLiveResult {
    std::optional<LiveActivityLabel> latest;
    QList<BlockActivityLabel> labels;

    bool operator==(const FocusLiveResult&) const = default;
    static const FocusLiveResult& empty();
};

// Fetches the live labels of the signed-in user's activity.
class FocusLiveClient {
public:
    virtual ~FocusLiveClient() = default;
    virtual QCoro::Task<FocusLiveResult> fetchLive() = 0;
};

class FocusLiveError : public ServerFunctionError {
public:
    using ServerFunctionError::ServerFunctionError;
};

namespace FocusLiveResponseParser {
inline const QString decodeFailureKey = QStringLiteral("lastLiveDecodeFailure");

// A status outside 200...299 throws FocusLiveError with the envelope's message. A successful
// answer that does not read gives the empty result and leaves its first 400 bytes under
// "lastLiveDecodeFailure" in `defaults`; unreadable labels are left out one by one.
FocusLiveResult parse(int statusCode, const QByteArray& data, UserDefaults& defaults);

// The diagnostics text of an unreadable body: its first 400 bytes as UTF-8, or a note of its
// length when those bytes are not valid UTF-8.
QString decodeFailureText(const QByteArray& data);
} // namespace FocusLiveResponseParser

class RemoteFocusLiveClient final : public FocusLiveClient {
public:
    static inline const QString functionName = QStringLiteral("focus-live");

    explicit RemoteFocusLiveClient(ServerFunctionClient server, UserDefaults& defaults = UserDefaults::standard())
        : m_server(std::move(server))
        , m_defaults(defaults)
    {
    }

    // A POST without a body.
    QCoro::Task<FocusLiveResult> fetchLive() override;

private:
    ServerFunctionClient m_server;
    UserDefaults& m_defaults;
};

} // namespace corvel
