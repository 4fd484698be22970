#pragma once

#include "ai/AIAccountClient.h"
#include "core/Sleeper.h"

#include <QCoroTask>
#include <QUrl>
#include <QUuid>

#include <chrono>
#include <functional>
#include <optional>

namespace corvel {


// The command protocol of "ai-account": the command is accepted, carried out away from us and
// polled until it ends. The backend command is never cancelled from here.
class AICommandRunner {
public:
    static constexpr std::chrono::milliseconds pollInterval{2000};
    static constexpr int maxPolls = 90;

    static inline const QString failedText = QStringLiteral("요청을 완료하지 못했어요. 다시 연결해 주세요.");
    static inline const QString stillPendingText
        = QStringLiteral("아직 처리 중이에요. 연결 상태를 다시 확인해 주세요.");

    explicit AICommandRunner(AIAccountClient client, Sleeper sleep = timerSleeper());

    // {"action": kind, "connectionId", "requestKey"}, plus the fixed test texts for "infer".
    static QJsonObject commandBody(const QString& kind, const QString& connectionId, const QUuid& requestKey);

    // Starts the command with a new request key and polls it: the first poll at once, each
    // later one 2 s after the previous answer. Answers the result of a succeeded command.
    // Throws AIError (failedText) for "failed", "cancelled" and "reconciling", AIError
    // (stillPendingText) after 90 pending answers and a last wait, CancelledError when
    // `cancelled` says so before a poll; request failures pass on.
    QCoro::Task<std::optional<AICommandResult::Login>> run(QString kind, QString connectionId,
                                                          std::function<bool()> cancelled = {}) const;

private:
    AIAccountClient m_client;
    Sleeper m_sleep;
};

// What the connections view shows after a succeeded test request.
QString inferSuccessMessage(const std::optional<AICommandResult::Login>& result);

inline const QString codexDeviceLoginAddress = QStringLiteral("https://auth.openai.com/codex/device");

// The device code to show after a succeeded login: only when the result names exactly the Codex
// device-login page.
struct AILoginPrompt {
    QString userCode;
    QUrl loginURL;

    bool operator==(const AILoginPrompt&) const = default;
};
std::optional<AILoginPrompt> loginPrompt(const std::optional<AICommandResult::Login>& result);

} // namespace corvel
