#pragma once

#include "goals/data/Goal.h"
#include "projects/data/FocusProject.h"
#include "record/data/PacingSnapshot.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantList>

#include <optional>

namespace corvel {

// A project linked to a goal with its work minutes of the current week.
struct GoalLinkedProject {
    FocusProject project;
    double weekMinutes = 0;
    bool operator==(const GoalLinkedProject&) const = default;
};

// The colour ("#3DBE6E") and word ("달성") of a month's status on cards, panel and legend.
QString goalMonthStatusColor(GoalMonthStatus status);
QString goalMonthStatusLabel(GoalMonthStatus status);
// A project's colour as drawn: its own when it is a six-digit hex colour, else "#9AA0A6".
QString drawnProjectColor(const QString& colorHex);
// A progress bar's share: the percentage over 100 within 0…1; 0 for none or a value that is
// not a number.
double goalBarFraction(std::optional<double> percentage);

// Everything a goal card shows and when, decided from its inputs.
struct GoalCardValues {
    QString goalId;
    QString title;
    QString deadlineBadge; // empty: no badge
    bool isComplete = false;
    QString summaryText; // shown in the header unless complete; empty: none
    QString description;
    bool showsMonthStrip = false;
    QVariantList months; // {color, tip} × 12
    QString paceText;
    QString reasonText;
    bool showsBar = false;
    double barFraction = 0;
    bool showsNoProgress = false;
    QVariantList linkedProjects; // {key, name, color, weekText}
    QString recordedThroughText;
    QString todoText;
    bool needsDeadlineConfirmation = false;
    bool isConfirming = false;
    QString accessibilitySummary;

    bool operator==(const GoalCardValues&) const = default;

    static GoalCardValues make(const Goal& goal, const std::optional<PacingSnapshot>& snapshot, qint64 linkedTodoCount,
                               bool isConfirming, const QList<GoalLinkedProject>& linkedProjects);
};

// One card's values for QML, kept by goal id and changed in place.
class GoalCardPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the goals page")
    Q_PROPERTY(QString goalId READ goalId NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString deadlineBadge READ deadlineBadge NOTIFY changed)
    Q_PROPERTY(bool isComplete READ isComplete NOTIFY changed)
    Q_PROPERTY(QString summaryText READ summaryText NOTIFY changed)
    Q_PROPERTY(QString description READ description NOTIFY changed)
    Q_PROPERTY(bool showsMonthStrip READ showsMonthStrip NOTIFY changed)
    Q_PROPERTY(QVariantList months READ months NOTIFY changed)
    Q_PROPERTY(QString paceText READ paceText NOTIFY changed)
    Q_PROPERTY(QString reasonText READ reasonText NOTIFY changed)
    Q_PROPERTY(bool showsBar READ showsBar NOTIFY changed)
    Q_PROPERTY(double barFraction READ barFraction NOTIFY changed)
    Q_PROPERTY(bool showsNoProgress READ showsNoProgress NOTIFY changed)
    Q_PROPERTY(QVariantList linkedProjects READ linkedProjects NOTIFY changed)
    Q_PROPERTY(QString recordedThroughText READ recordedThroughText NOTIFY changed)
    Q_PROPERTY(QString todoText READ todoText NOTIFY changed)
    Q_PROPERTY(bool needsDeadlineConfirmation READ needsDeadlineConfirmation NOTIFY changed)
    Q_PROPERTY(bool isConfirming READ isConfirming NOTIFY changed)
    Q_PROPERTY(QString accessibilitySummary READ accessibilitySummary NOTIFY changed)

public:
    explicit GoalCardPresenter(GoalCardValues values, QObject* parent = nullptr);

    void setValues(const GoalCardValues& values);
    const GoalCardValues& values() const { return m_values; }

    QString goalId() const { return m_values.goalId; }
    QString title() const { return m_values.title; }
    QString deadlineBadge() const { return m_values.deadlineBadge; }
    bool isComplete() const { return m_values.isComplete; }
    QString summaryText() const { return m_values.summaryText; }
    QString description() const { return m_values.description; }
    bool showsMonthStrip() const { return m_values.showsMonthStrip; }
    QVariantList months() const { return m_values.months; }
    QString paceText() const { return m_values.paceText; }
    QString reasonText() const { return m_values.reasonText; }
    bool showsBar() const { return m_values.showsBar; }
    double barFraction() const { return m_values.barFraction; }
    bool showsNoProgress() const { return m_values.showsNoProgress; }
    QVariantList linkedProjects() const { return m_values.linkedProjects; }
    QString recordedThroughText() const { return m_values.recordedThroughText; }
    QString todoText() const { return m_values.todoText; }
    bool needsDeadlineConfirmation() const { return m_values.needsDeadlineConfirmation; }
    bool isConfirming() const { return m_values.isConfirming; }
    QString accessibilitySummary() const { return m_values.accessibilitySummary; }

Q_SIGNALS:
    void changed();

private:
    GoalCardValues m_values;
};

} // namespace corvel
