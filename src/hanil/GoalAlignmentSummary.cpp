#include "hanil/GoalAlignmentSummary.h"

#include "hanil/HanilDuration.h"

namespace corvel {

QString GoalAlignmentSummary::alignedPercentText() const
{
    qint64 percent = 0;
    if (totalProjectMinutes > 0) percent = roundedMinutes(alignedMinutes / totalProjectMinutes * 100).value_or(0);
    return QString::number(percent) + QLatin1Char('%');
}

} // namespace corvel
