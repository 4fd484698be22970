#include "ai/AIAccountSnapshot.h"

#include "backend/DateHelpers.h"
#include "backend/JsonRowReader.h"

namespace corvel {

namespace {

constexpr qint64 staleUsageSeconds = 180;

} // namespace

std::optional<AIExecutorInfo> AIExecutorInfo::fromJson(const QJsonObject& json)
{
    JsonRowReader r(json);
    AIExecutorInfo e;
    e.name = r.requiredText("name");
    e.location = r.requiredText("location");
    e.lastSeenAt = r.optionalText("last_seen_at");
    e.revokedAt = r.optionalText("revoked_at");
    if (!r.ok()) return std::nullopt;
    return e;
}

std::optional<AIConnectionInfo> AIConnectionInfo::fromJson(const QJsonObject& json)
{
    JsonRowReader r(json);
    AIConnectionInfo c;
    c.id = r.requiredText("id");
    c.provider = r.requiredText("provider");
    c.status = r.requiredText("status");
    c.billingMode = r.optionalText("billing_mode");
    c.accountLabel = r.optionalText("account_label");
    const auto executor = AIExecutorInfo::fromJson(r.requiredObject("ai_executors"));
    c.selectedModel = r.optionalText("selected_model");
    if (auto telemetry = r.optionalObject("telemetry")) {
        c.telemetry = AITelemetry::fromJson(*telemetry);
        if (!c.telemetry) return std::nullopt;
    }
    c.telemetryAt = r.optionalText("telemetry_at");
    if (!r.ok() || !executor) return std::nullopt;
    c.executor = *executor;
    return c;
}

QString AIConnectionInfo::providerDisplayName() const
{
    return provider == QLatin1String("codex") ? QStringLiteral("Codex") : QStringLiteral("Claude");
}

QString AIConnectionInfo::selectedModelLabel() const
{
    if (telemetry && selectedModel) {
        for (const auto& m : telemetry->models) {
            if (m.id == *selectedModel) return m.name;
        }
    }
    if (selectedModel) return *selectedModel;
    return QStringLiteral("기본 모델");
}

std::optional<AITelemetry::Window> AIConnectionInfo::shownUsageWindow(const QDateTime& now) const
{
    if (!telemetry || !telemetry->usage) return std::nullopt;
    const bool codex = provider == QLatin1String("codex");
    const bool spark = selectedModel && selectedModel->contains(QLatin1String("spark"));

    std::optional<AITelemetry::Window> best;
    for (const auto& w : telemetry->usage->windows) {
        if (codex) {
            const bool candidate = spark ? w.label.toLower().contains(QLatin1String("spark"))
                                         : w.id.startsWith(QLatin1String("codex:"));
            if (!candidate) continue;
        }
        if (w.hasReset(now)) continue;
        // Strictly smaller, so the earliest of equal windows stays.
        if (!best || w.remainingPercent() < best->remainingPercent()) best = w;
    }
    return best;
}

std::optional<QDateTime> AIConnectionInfo::usageObservedAt() const
{
    if (!telemetry || !telemetry->usage) return std::nullopt;
    return parseAITime(telemetry->usage->observedAt);
}

bool AIConnectionInfo::isUsageStale(const QDateTime& now) const
{
    const auto observed = usageObservedAt();
    if (!observed) return true;
    return observed->msecsTo(now) > staleUsageSeconds * 1000;
}

QString AIConnectionInfo::observedText(const QDateTime& now) const
{
    const auto observed = usageObservedAt();
    QString text;
    static const DatePatternFormatter shortTime = kstDateFormatter(QStringLiteral("ko_KR"), QStringLiteral("a h:mm"));
    if (observed) text = shortTime.format(*observed);
    text += QStringLiteral(" 확인");
    if (isUsageStale(now)) text += QStringLiteral(" · 이전 조회값");
    return text;
}

QString AIConnectionInfo::emptyUsageNote() const
{
    if (provider == QLatin1String("claude")) return QStringLiteral("Claude 응답을 받으면 제공된 한도를 표시해요.");
    return QStringLiteral("AI에서 사용량을 조회하고 있어요.");
}

QList<AIModelOption> AIConnectionInfo::modelOptions() const
{
    QList<AIModelOption> options{{QStringLiteral("기본 모델"), QString()}};
    bool listed = false;
    if (telemetry) {
        for (const auto& m : telemetry->models) {
            options.append({m.name, m.id});
            if (selectedModel && m.id == *selectedModel) listed = true;
        }
    }
    if (selectedModel && !listed) options.append({*selectedModel, *selectedModel});
    return options;
}

std::optional<AIAccountSnapshot> AIAccountSnapshot::fromJson(const QJsonObject& json)
{
    JsonRowReader r(json);
    AIAccountSnapshot s;
    s.enabled = r.requiredBool("enabled");
    auto connections = readEach<AIConnectionInfo>(r.requiredArray("connections"));
    s.primaryConnectionId = r.optionalText("primaryConnectionId");
    if (!r.ok() || !connections) return std::nullopt;
    s.connections = std::move(*connections);
    return s;
}

std::optional<AICommandResponse> AICommandResponse::fromJson(const QJsonObject& json)
{
    JsonRowReader r(json);
    AICommandResponse c{r.requiredText("id")};
    if (!r.ok()) return std::nullopt;
    return c;
}

std::optional<AICommandResult::Login> AICommandResult::Login::fromJson(const QJsonObject& json)
{
    JsonRowReader r(json);
    Login l;
    l.verificationUrl = r.optionalText("verificationUrl");
    l.userCode = r.optionalText("userCode");
    l.message = r.optionalText("message");
    if (!r.ok()) return std::nullopt;
    return l;
}

std::optional<AICommandResult> AICommandResult::fromJson(const QJsonObject& json)
{
    JsonRowReader r(json);
    AICommandResult c;
    c.status = r.requiredText("status");
    if (auto result = r.optionalObject("result")) {
        c.result = Login::fromJson(*result);
        if (!c.result) return std::nullopt;
    }
    c.errorCode = r.optionalText("error_code");
    if (!r.ok()) return std::nullopt;
    return c;
}

} // namespace corvel
