#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace corvel {

// A time text of the "ai-account" replies: ISO 8601 internet date-time with fractional seconds,
// else without them; anything else is no time.
std::optional<QDateTime> parseAITime(const QString& text);

// The models a connection's provider offers and its usage limits as last read. Every key is
// camelCase, unlike the rest of the connection.
struct AITelemetry {
    struct Model {
        QString id;
        QString name;

        bool operator==(const Model&) const = default;
        static std::optional<Model> fromJson(const QJsonObject& json);
    };

    // One usage limit.
    struct Window {
        QString id;
        QString label;
        double usedPercent = 0;
        std::optional<double> windowMinutes;
        // Seconds since 1970.
        std::optional<double> resetsAt;

        bool operator==(const Window&) const = default;
        static std::optional<Window> fromJson(const QJsonObject& json);

        // 0...100; the reading itself is never clamped, only what is shown.
        double remainingPercent() const;
        QString remainingText() const;
        QString caption() const;
        bool hasReset(const QDateTime& now) const;
        QString valueText(const QDateTime& now) const;
        // Only for a window with `resetsAt`.
        QString resetText() const;
    };

    struct Usage {
        QString observedAt;
        QList<Window> windows;

        bool operator==(const Usage&) const = default;
        static std::optional<Usage> fromJson(const QJsonObject& json);
    };

    QList<Model> models;
    std::optional<Usage> usage;

    bool operator==(const AITelemetry&) const = default;
    static std::optional<AITelemetry> fromJson(const QJsonObject& json);
};

// The provider's official usage page: Claude's for "claude", Codex's for every other provider.
QUrl usagePageAddress(const QString& provider);

} // namespace corvel
