#include "projects/ProjectReviewSettings.h"

namespace corvel {

const QList<ProjectReviewSettings::CadenceOption>& ProjectReviewSettings::cadenceOptions()
{
    static const QList<CadenceOption> options{
        {0, QStringLiteral("원할 때만")},
        {7, QStringLiteral("1주마다")},
        {14, QStringLiteral("2주마다")},
        {28, QStringLiteral("4주마다")},
    };
    return options;
}

QString ProjectReviewSettings::cadenceLabel(qint64 days)
{
    for (const CadenceOption& option : cadenceOptions()) {
        if (option.days == days)
            return option.label;
    }
    return QString::number(days) + QStringLiteral("일마다");
}

} // namespace corvel
