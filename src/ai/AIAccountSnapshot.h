#pragma once

#include "ai/AITelemetry.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace corvel {

// The replies of the "ai-account" function. Keys mix snake_case (connection, executor,
// "error_code") and camelCase ("primaryConnectionId", the login result, the telemetry); times
// stay text as received and are read with parseAITime when used.

// The machine that serves a connection: the cloud or a Mac running the local runner.
struct AIExecutorInfo {
    QString name;
    QString location;
    std::optional<QString> lastSeenAt;
    std::optional<QString> revokedAt;

    bool operator==(const AIExecutorInfo&) const = default;
    static std::optional<AIExecutorInfo> fromJson(const QJsonObject& json);
};

struct AIModelOption {
    QString label;
    // Empty for the default model.
    QString value;

    bool operator==(const AIModelOption&) const = default;
};

struct AIConnectionInfo {
    QString id;
    QString provider;
    QString status;
    std::optional<QString> billingMode;
    std::optional<QString> accountLabel;
    AIExecutorInfo executor;
    std::optional<QString> selectedModel;
    std::optional<AITelemetry> telemetry;
    std::optional<QString> telemetryAt;

    bool operator==(const AIConnectionInfo&) const = default;
    static std::optional<AIConnectionInfo> fromJson(const QJsonObject& json);

    // "Codex" for "codex", "Claude" for every other provider.
    QString providerDisplayName() const;
    QString selectedModelLabel() const;

    // The tightest limit that stands for the connection, or none.
    std::optional<AITelemetry::Window> shownUsageWindow(const QDateTime& now) const;
    std::optional<QDateTime> usageObservedAt() const;
    bool isUsageStale(const QDateTime& now) const;
    // Only for a connection whose usageObservedAt is present.
    QString observedText(const QDateTime& now) const;
    QString emptyUsageNote() const;
    QList<AIModelOption> modelOptions() const;
};

// The reply of "list".
struct AIAccountSnapshot {
    bool enabled = false;
    QList<AIConnectionInfo> connections;
    std::optional<QString> primaryConnectionId;

    bool operator==(const AIAccountSnapshot&) const = default;
    static std::optional<AIAccountSnapshot> fromJson(const QJsonObject& json);
};

// The reply that accepts a command.
struct AICommandResponse {
    QString id;

    bool operator==(const AICommandResponse&) const = default;
    static std::optional<AICommandResponse> fromJson(const QJsonObject& json);
};

// The reply of "command".
struct AICommandResult {
    // Serves the login command and the test request alike.
    struct Login {
        std::optional<QString> verificationUrl;
        std::optional<QString> userCode;
        std::optional<QString> message;

        bool operator==(const Login&) const = default;
        static std::optional<Login> fromJson(const QJsonObject& json);
    };

    QString status;
    std::optional<Login> result;
    std::optional<QString> errorCode;

    bool operator==(const AICommandResult&) const = default;
    static std::optional<AICommandResult> fromJson(const QJsonObject& json);
};

} // namespace corvel
