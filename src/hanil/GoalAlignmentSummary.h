#pragma once

#include <QString>

namespace corvel {

// Minutes of work aligned with the user's goals against the project minutes they are measured by.
struct GoalAlignmentSummary {
    double alignedMinutes = 0;
    double totalProjectMinutes = 0;

    bool operator==(const GoalAlignmentSummary&) const = default;

    // "<n>%", rounded halves away from zero, not capped at 100; "0%" without a positive total or
    // when the share cannot be counted.
    QString alignedPercentText() const;
};

} // namespace corvel
