#include "hanil/JournalTimeGroup.h"

namespace corvel {

QString journalTimeGroupLabel(JournalTimeGroup group)
{
    switch (group) {
    case JournalTimeGroup::Morning: return QStringLiteral("오전");
    case JournalTimeGroup::Afternoon: return QStringLiteral("오후");
    case JournalTimeGroup::Evening: return QStringLiteral("저녁");
    }
    return {};
}

JournalTimeGroup journalTimeGroup(qint64 hour)
{
    if (hour < 12) return JournalTimeGroup::Morning;
    if (hour < 18) return JournalTimeGroup::Afternoon;
    return JournalTimeGroup::Evening;
}

} // namespace corvel
