#pragma once

#include "widget/extension/CorvelEntry.h"
#include "widget/extension/WidgetFamily.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace corvel {

struct WidgetMessageText {
    QString title;
    QString detail;

    bool operator==(const WidgetMessageText&) const = default;
};

struct FocusRowState {
    QUuid id;
    QString positionText; // "1", "2", …
    QString title;        // the title, or "제목 없는 할일"
    bool isPending = false;
    std::optional<QString> nowText;
    QString urgency; // raw; empty without one
    bool showUp = false;
    bool showDown = false;

    bool operator==(const FocusRowState&) const = default;
    // What assistive technology reads for the check box.
    QString completeName() const { return title + QStringLiteral(" 완료"); }
};

struct FocusSectionState {
    FocusSectionSettings settings;
    std::optional<QString> countText;
    bool showSampleTag = false;
    bool showAddLink = false;
    // Without the add link a full-size header is itself a link to the plan.
    bool headerIsPlanLink = false;
    std::optional<WidgetMessageText> message;
    QList<FocusRowState> rows;
    std::optional<QString> overflowText; // "외 5개"
    std::optional<QString> notice;

    bool operator==(const FocusSectionState&) const = default;
};

FocusSectionState focusSectionState(const CorvelEntry& entry, const FocusSectionSettings& settings);

struct TodayHeadlineState {
    bool showSampleTag = false;
    // With no minutes today a single state line stands in for the total and its caption.
    std::optional<QString> stateText;
    QString totalText;
    QString captionText;

    bool operator==(const TodayHeadlineState&) const = default;
};

TodayHeadlineState todayHeadlineState(const CorvelEntry& entry);

struct NowRowState {
    enum Kind { none, live, stale };
    Kind kind = none;
    QString headline;
    QString detail;
    QString colorHex;
    QString staleText; // "오후 3:05 기준"

    bool operator==(const NowRowState&) const = default;
};

NowRowState nowRowState(const CorvelEntry& entry);

struct ProjectRowState {
    QString name;
    QString minutesText;
    QString colorHex;
    // The segment's width as a share of the bar (before the 3-px minimum).
    double share = 0;

    bool operator==(const ProjectRowState&) const = default;
};

struct ProjectColumnState {
    QList<ProjectRowState> rows;
    // A grey remainder follows the segments when the shown projects do not fill the day.
    bool hasRemainder = false;

    bool operator==(const ProjectColumnState&) const = default;
};

ProjectColumnState projectColumnState(const CorvelEntry& entry, qint64 limit);

} // namespace corvel
