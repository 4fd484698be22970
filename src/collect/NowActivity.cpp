#include "collect/NowActivity.h"

#include "backend/DateHelpers.h"
#include "collect/WindowTitleCleaner.h"

namespace corvel {

QString NowActivity::elapsedText(const QDateTime& now) const
{
    const qint64 minutes = startedAt.secsTo(now) / 60;
    if (minutes <= 0)
        return QStringLiteral("방금 시작");
    return formatDurationText(minutes) + QStringLiteral("째");
}

QString NowActivity::detailText() const
{
    QStringList parts;
    if (!isAway && title)
        parts << appName;
    if (projectName && !projectName->isEmpty())
        parts << *projectName;
    return parts.join(QStringLiteral(" · "));
}

std::optional<QString> NowActivity::displayTitle(const std::optional<QString>& windowTitle, const QString& appName)
{
    if (!windowTitle)
        return std::nullopt;
    const QString trimmed = windowTitle->trimmed();
    if (trimmed.isEmpty() || trimmed == appName)
        return std::nullopt;
    std::optional<QString> cleaned = cleanWindowTitles(trimmed, appName);
    if (!cleaned || cleaned->isEmpty())
        return std::nullopt;
    return cleaned;
}

QString NowActivity::activityKey(const QString& appName, const std::optional<QString>& projectName, bool isAway)
{
    if (isAway)
        return QStringLiteral("away");
    if (projectName && !projectName->isEmpty())
        return QStringLiteral("project:") + *projectName;
    return QStringLiteral("app:") + appName;
}

} // namespace corvel
