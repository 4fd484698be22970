#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace corvel {

// How often the user reviews the project board.
struct ProjectReviewSettings {
    // 0: only when the user asks, never due by itself.
    qint64 cadenceDays = 14;
    std::optional<QDateTime> nextReviewOn;
    qint64 skipped = 0;

    bool operator==(const ProjectReviewSettings&) const = default;

    static ProjectReviewSettings defaults() { return {}; }

    struct CadenceOption {
        qint64 days;
        QString label;
    };
    // 원할 때만, 1주마다, 2주마다, 4주마다 — the picker's choices in order.
    static const QList<CadenceOption>& cadenceOptions();
    // The option's label, else "n일마다".
    static QString cadenceLabel(qint64 days);
};

} // namespace corvel
