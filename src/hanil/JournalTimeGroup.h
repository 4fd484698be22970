#pragma once

#include <QString>

#include <array>

namespace corvel {

// The time-of-day sections of the daily record; the label is the raw text.
enum class JournalTimeGroup { Morning, Afternoon, Evening };

// Every group in display order.
inline constexpr std::array<JournalTimeGroup, 3> allJournalTimeGroups {
    JournalTimeGroup::Morning, JournalTimeGroup::Afternoon, JournalTimeGroup::Evening
};

// "오전", "오후", "저녁".
QString journalTimeGroupLabel(JournalTimeGroup group);
// Below 12 morning, below 18 afternoon, else evening.
JournalTimeGroup journalTimeGroup(qint64 hour);

} // namespace corvel
