#pragma once

#include "goals/GoalCardPresenter.h"

#include <QDateTime>
#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

namespace corvel {

// Everything the goal detail panel shows, decided from the goal (a copy taken when its card was
// opened), its linked projects and to-dos and the page's clock.
struct GoalDetailValues {
    QString goalId;
    QString title;
    QString headline; // empty: none
    bool showsBar = false;
    double barFraction = 0;
    bool showsNoProgress = false;
    QString monthsMode; // "bars", "dots", "noRecord" or "none"
    QVariantList monthBars; // {month, fillHeight, isCurrent} × 12
    QVariantList monthDots; // {color, tip} × 12
    QString recordedThroughText;
    QVariantList linkedProjects; // {key, name, color, weekText}
    QString todoTitle;
    QString todoText; // empty: none
    bool hasNoTodos = false;

    bool operator==(const GoalDetailValues&) const = default;

    static GoalDetailValues make(const Goal& goal, const QList<GoalLinkedProject>& linkedProjects,
                                 qint64 linkedTodoCount, const QDateTime& now);
    // The fill of each month's 46-high bar, January first: 46 × v ÷ the largest value, at least 2
    // when above 0; none for 0 or below.
    static QList<double> monthFillHeights(const QMap<int, double>& progressByMonth);
    // The month (1–12) of the instant in Korea.
    static int currentMonth(const QDateTime& now);
};

class GoalDetailPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the goals page")
    Q_PROPERTY(QString goalId READ goalId NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString headline READ headline NOTIFY changed)
    Q_PROPERTY(bool showsBar READ showsBar NOTIFY changed)
    Q_PROPERTY(double barFraction READ barFraction NOTIFY changed)
    Q_PROPERTY(bool showsNoProgress READ showsNoProgress NOTIFY changed)
    Q_PROPERTY(QString monthsMode READ monthsMode NOTIFY changed)
    Q_PROPERTY(QVariantList monthBars READ monthBars NOTIFY changed)
    Q_PROPERTY(QVariantList monthDots READ monthDots NOTIFY changed)
    Q_PROPERTY(QString recordedThroughText READ recordedThroughText NOTIFY changed)
    Q_PROPERTY(QVariantList linkedProjects READ linkedProjects NOTIFY changed)
    Q_PROPERTY(QString todoTitle READ todoTitle NOTIFY changed)
    Q_PROPERTY(QString todoText READ todoText NOTIFY changed)
    Q_PROPERTY(bool hasNoTodos READ hasNoTodos NOTIFY changed)

public:
    explicit GoalDetailPresenter(GoalDetailValues values, QObject* parent = nullptr);
    void setValues(const GoalDetailValues& values);
    const GoalDetailValues& values() const { return m_values; }

    QString goalId() const { return m_values.goalId; }
    QString title() const { return m_values.title; }
    QString headline() const { return m_values.headline; }
    bool showsBar() const { return m_values.showsBar; }
    double barFraction() const { return m_values.barFraction; }
    bool showsNoProgress() const { return m_values.showsNoProgress; }
    QString monthsMode() const { return m_values.monthsMode; }
    QVariantList monthBars() const { return m_values.monthBars; }
    QVariantList monthDots() const { return m_values.monthDots; }
    QString recordedThroughText() const { return m_values.recordedThroughText; }
    QVariantList linkedProjects() const { return m_values.linkedProjects; }
    QString todoTitle() const { return m_values.todoTitle; }
    QString todoText() const { return m_values.todoText; }
    bool hasNoTodos() const { return m_values.hasNoTodos; }

Q_SIGNALS:
    void changed();

private:
    GoalDetailValues m_values;
};

} // namespace corvel
