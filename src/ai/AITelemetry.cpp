#include "ai/AITelemetry.h"

#include "backend/DateHelpers.h"
#include "backend/JsonRowReader.h"


#include <cmath>

namespace corvel {

std::optional<QDateTime> parseAITime(const QString& text)
{
    return parseISO8601(text);
}

std::optional<AITelemetry::Model> AITelemetry::Model::fromJson(const QJsonObject& json)
{
    JsonRowReader r(json);
    Model m{r.requiredText("id"), r.requiredText("name")};
    if (!r.ok()) return std::nullopt;
    return m;
}

std::optional<AITelemetry::Window> AITelemetry::Window::fromJson(const QJsonObject& json)
{
    JsonRowReader r(json);
    Window w;
    w.id = r.requiredText("id");
    w.label = r.requiredText("label");
    w.usedPercent = r.requiredDouble("usedPercent");
    w.windowMinutes = r.optionalDouble("windowMinutes");
    w.resetsAt = r.optionalDouble("resetsAt");
    if (!r.ok()) return std::nullopt;
    return w;
}

std::optional<AITelemetry::Usage> AITelemetry::Usage::fromJson(const QJsonObject& json)
{
    JsonRowReader r(json);
    Usage u;
    u.observedAt = r.requiredText("observedAt");
    auto windows = readEach<Window>(r.requiredArray("windows"));
    if (!r.ok() || !windows) return std::nullopt;
    u.windows = std::move(*windows);
    return u;
}

std::optional<AITelemetry> AITelemetry::fromJson(const QJsonObject& json)
{
    JsonRowReader r(json);
    AITelemetry t;
    auto models = readEach<Model>(r.requiredArray("models"));
    if (!models) return std::nullopt;
    t.models = std::move(*models);
    if (auto usage = r.optionalObject("usage")) {
        t.usage = Usage::fromJson(*usage);
        if (!t.usage) return std::nullopt;
    }
    if (!r.ok()) return std::nullopt;
    return t;
}

double AITelemetry::Window::remainingPercent() const
{
    const double r = 100.0 - usedPercent;
    if (r >= 100.0) return 100.0;
    if (r < 0.0) return 0.0;
    return r;
}

QString AITelemetry::Window::remainingText() const
{
    return QString::number(static_cast<qint64>(std::trunc(remainingPercent()))) + QStringLiteral("% 남음");
}

QString AITelemetry::Window::caption() const
{
    const QString labelPart = label == QLatin1String("codex") ? QStringLiteral("Codex") : label;
    QString span;
    if (!windowMinutes) {
        span = QStringLiteral("한도");
    } else {
        const double m = *windowMinutes;
        if (m >= 1440)
            span = QString::number(static_cast<qint64>(std::trunc(m / 1440))) + QStringLiteral("일");
        else if (m >= 60)
            span = QString::number(static_cast<qint64>(std::trunc(m / 60))) + QStringLiteral("시간");
        else
            span = QString::number(static_cast<qint64>(std::trunc(m))) + QStringLiteral("분");
    }
    return labelPart + QStringLiteral(" · ") + span;
}

bool AITelemetry::Window::hasReset(const QDateTime& now) const
{
    if (!resetsAt) return false;
    return static_cast<double>(now.toMSecsSinceEpoch()) / 1000.0 >= *resetsAt;
}

QString AITelemetry::Window::valueText(const QDateTime& now) const
{
    return hasReset(now) ? QStringLiteral("갱신 대기") : remainingText();
}

QString AITelemetry::Window::resetText() const
{
    // The abbreviated date with the short time, in Korean time like every other day of the app.
    static const DatePatternFormatter formatter = kstDateFormatter(QStringLiteral("ko_KR"), QStringLiteral("y년 M월 d일 a h:mm"));
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(resetsAt.value_or(0) * 1000.0)), QTimeZone::utc());
    return QStringLiteral("초기화 ") + formatter.format(at);
}

QUrl usagePageAddress(const QString& provider)
{
    if (provider == QLatin1String("claude")) return QUrl(QStringLiteral("https://claude.ai/settings/usage"));
    return QUrl(QStringLiteral("https://chatgpt.com/codex/settings/usage"));
}

} // namespace corvel
