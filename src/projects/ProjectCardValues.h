#pragma once

#include "projects/BoardProject.h"

#include <QColor>
#include <QString>
#include <QStringList>

namespace corvel {

class ProjectBoardViewModel;

// Everything a board card shows, derived from its project and the board model.
struct ProjectCardValues {
    QString id; // upper-case UUID text, the drag payload
    QString name;
    QColor color;
    QString goalTitle;       // the linked goal's title; empty when none of the goals
    bool showsGoalMenu = false;
    bool revisitDue = false;
    QString trendCaption;    // empty when none
    QStringList workDays;    // the shown works, one entry each
    QStringList workNames;
    QStringList workDurations; // empty text for a work under a minute
    QString moreText;        // "그 밖에 n개" / "접기"; empty without the button
    bool showsUntrackedNote = false;
    bool parked = false;
    QString parkedLine;
    bool selected = false;
    bool checked = false;
    bool expanded = false;
    double opacity = 1.0;
    int stageIndex = 0;      // go, hold, drop
    QString revisitDayText;  // the picker's day: the stored Korean day, today's when none
    QDate revisitDay;        // the same day as a calendar date
    bool tracked = true;
    QString accessibleText;

    bool operator==(const ProjectCardValues&) const = default;

    static ProjectCardValues of(const BoardProject& project, const ProjectBoardViewModel& model);
};

} // namespace corvel
