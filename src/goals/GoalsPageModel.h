#pragma once

#include "goals/data/Goal.h"
#include "goals/GoalCardPresenter.h"
#include "goals/GoalCreateDraft.h"
#include "goals/GoalDetailPresenter.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QTimer>

#include <memory>
#include <optional>

Q_MOC_INCLUDE("goals/GoalsViewModel.h")
Q_MOC_INCLUDE("record/data/KeyedVariantRows.h")

namespace corvel {

class BriefingRepository;
class Clock;
class CompanionEventLogger;
class FocusProjectsRepository;
class FocusSessionState;
class GoalsRepository;
class GoalsViewModel;
class HanilRepository;
class KeyedVariantRows;
class SupabaseSync;
class UserDefaults;
class YearGoalTextRepository;

// The goals page: its model and repositories for the page's life, the cards (kept by goal id,
// laid out in rows of as many columns as the width holds), the create sheet, the deadline sheet,
// the detail panel, the minute clock and the reloads when shown and when the app is active again.
class GoalsPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the goals route")
    Q_PROPERTY(corvel::GoalsViewModel* viewModel READ viewModel CONSTANT)
    Q_PROPERTY(corvel::KeyedVariantRows* gridRows READ gridRows CONSTANT)
    Q_PROPERTY(corvel::KeyedVariantRows* projectChoices READ projectChoices CONSTANT)
    Q_PROPERTY(bool isCreatingGoal READ isCreatingGoal NOTIFY creatingChanged)
    Q_PROPERTY(corvel::GoalCreateDraft* draft READ draft NOTIFY creatingChanged)
    Q_PROPERTY(corvel::GoalDetailPresenter* detail READ detail NOTIFY detailChanged)
    Q_PROPERTY(int columnCount READ columnCount NOTIFY columnCountChanged)
    Q_PROPERTY(bool showsLoading READ showsLoading NOTIFY pageChanged)
    Q_PROPERTY(bool showsFailed READ showsFailed NOTIFY pageChanged)
    Q_PROPERTY(bool showsSignedOut READ showsSignedOut NOTIFY pageChanged)
    Q_PROPERTY(bool showsGoalSections READ showsGoalSections NOTIFY pageChanged)
    Q_PROPERTY(bool showsNoGoals READ showsNoGoals NOTIFY pageChanged)
    Q_PROPERTY(bool showsAddButton READ showsAddButton NOTIFY pageChanged)
    Q_PROPERTY(bool showsAlignedCard READ showsAlignedCard NOTIFY pageChanged)
    Q_PROPERTY(bool showsYearHint READ showsYearHint NOTIFY pageChanged)
    Q_PROPERTY(bool showsLegend READ showsLegend NOTIFY pageChanged)
    Q_PROPERTY(int goalCount READ goalCount NOTIFY pageChanged)
    Q_PROPERTY(QString alignedTotalText READ alignedTotalText NOTIFY pageChanged)
    Q_PROPERTY(QVariantList legend READ legend CONSTANT)
    Q_PROPERTY(bool showsDeadlineSheet READ showsDeadlineSheet NOTIFY deadlineChanged)
    Q_PROPERTY(QString deadlineQuestion READ deadlineQuestion NOTIFY deadlineChanged)
    Q_PROPERTY(QString deadlineGoalTitle READ deadlineGoalTitle NOTIFY deadlineChanged)
    // The picker's day (Korean calendar numbers) and today's.
    Q_PROPERTY(QVariantMap deadlinePick READ deadlinePick NOTIFY deadlineChanged)
    Q_PROPERTY(QVariantMap today READ today NOTIFY pageChanged)
    // No phone shares the backend, so a goal is edited and deleted here, with the create sheet
    // and a question.
    Q_PROPERTY(bool editsGoals READ editsGoals NOTIFY pageChanged)
    // The title of the goal the delete question asks about; empty while none is asked.
    Q_PROPERTY(QString deleteRequestTitle READ deleteRequestTitle NOTIFY deleteRequestChanged)

public:
    static constexpr int tickMs = 60'000;

    struct Repositories {
        std::unique_ptr<GoalsRepository> goals;
        std::unique_ptr<YearGoalTextRepository> yearText;
        std::unique_ptr<BriefingRepository> briefings;
        std::unique_ptr<HanilRepository> hanil;
        std::unique_ptr<FocusProjectsRepository> projects;
        std::unique_ptr<CompanionEventLogger> logger;
    };

    GoalsPageModel(Repositories repositories, FocusSessionState& session, Clock& clock, QObject* parent = nullptr);
    // The backend's repositories over `sync`, which is also the session; the logger keeps its
    // state in `defaults`.
    GoalsPageModel(SupabaseSync& sync, UserDefaults& defaults, Clock& clock, QObject* parent = nullptr);
    ~GoalsPageModel() override;

    GoalsViewModel* viewModel() const { return m_viewModel; }
    KeyedVariantRows* gridRows() const { return m_gridRows; }
    KeyedVariantRows* projectChoices() const { return m_projectChoices; }
    bool isCreatingGoal() const { return m_draft != nullptr; }
    GoalCreateDraft* draft() const { return m_draft; }
    GoalDetailPresenter* detail() const { return m_detail; }
    const std::optional<Goal>& detailGoal() const { return m_detailGoal; }
    int columnCount() const { return m_columnCount; }
    GoalCardPresenter* card(const QUuid& goalId) const { return m_cards.value(goalId); }

    bool showsLoading() const;
    bool showsFailed() const;
    bool showsSignedOut() const;
    bool showsGoalSections() const;
    bool showsNoGoals() const;
    bool showsAddButton() const;
    bool showsAlignedCard() const;
    bool showsYearHint() const;
    bool showsLegend() const;
    int goalCount() const { return int(shownGoals().size()); }
    QString alignedTotalText() const;
    QVariantList legend() const;
    bool showsDeadlineSheet() const;
    QString deadlineQuestion() const;
    QString deadlineGoalTitle() const;
    QVariantMap deadlinePick() const;
    QVariantMap today() const;

    QList<GoalLinkedProject> linkedProjects(const Goal& goal) const;
    // "이 목표 마감이 6월 30일 맞나요?"; without a date the two blanks stay.
    static QString deadlineQuestionText(const std::optional<QDateTime>& targetDate);
    // Columns of cards in a width: max(1, ⌊(width − 28) / 412⌋).
    static int columnsFor(double width);

    // The five loads in order: goals, year text, pacing, to-do counts, projects.
    QCoro::Task<void> show();
    // Goals, to-do counts, projects.
    QCoro::Task<void> applicationBecameActiveTask();
    // Goals, pacing, to-do counts.
    QCoro::Task<void> refreshTask();

    Q_INVOKABLE void start();
    Q_INVOKABLE void refresh();
    // The error state's retry: the goal list alone.
    Q_INVOKABLE void retry();
    void applicationBecameActive();
    Q_INVOKABLE void setAvailableWidth(double width);
    Q_INVOKABLE void openCreate();
    bool editsGoals() const { return !m_hasPhone; }
    void setHasPhone(bool hasPhone);
    QString deleteRequestTitle() const { return m_deleteRequest ? m_deleteRequest->second : QString(); }
    // The detail panel's "수정": the create sheet on the goal's title and target; nothing where
    // a phone edits goals or a sheet is open.
    Q_INVOKABLE void openEdit(const QString& goalId);
    // The detail panel's "삭제": asks first; the question's "삭제" deletes the goal.
    Q_INVOKABLE void requestDelete(const QString& goalId);
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void cancelDelete();
    Q_INVOKABLE void cancelCreate();
    Q_INVOKABLE void openDetail(const QString& goalId);
    Q_INVOKABLE void closeDetail();
    Q_INVOKABLE void openSettingsFromNotice();
    Q_INVOKABLE void confirmDeadlineFor(const QString& goalId);
    // The picker's pick, as a Korean calendar day.
    Q_INVOKABLE void pickDeadlineDay(int year, int month, int day);
    // "same", "date" (the picked day) or "ongoing".
    Q_INVOKABLE void chooseDeadline(const QString& choice);
    Q_INVOKABLE void cancelDeadline();
    // The minute clock's beat; public so tests drive it with a manual clock.
    void tick();

Q_SIGNALS:
    void creatingChanged();
    void detailChanged();
    void columnCountChanged();
    void pageChanged();
    void deadlineChanged();
    void deleteRequestChanged();

private:
    QList<Goal> shownGoals() const;
    void update();
    void updateCards();
    void updateRows();
    void updateDetail();
    void updateDeadline();
    QCoro::Task<std::optional<QString>> saveGoal(QString title, std::optional<qint64> targetValue,
                                                 std::optional<QString> unit, std::optional<QUuid> projectId);
    QCoro::Task<std::optional<QString>> saveEdit(QUuid goalId, QString title, std::optional<qint64> targetValue,
                                                 std::optional<QString> unit);

    Repositories m_repositories;
    Clock& m_clock;
    GoalsViewModel* m_viewModel;
    KeyedVariantRows* m_gridRows;
    KeyedVariantRows* m_projectChoices;
    QHash<QUuid, GoalCardPresenter*> m_cards;
    QPointer<GoalCreateDraft> m_draft;
    std::optional<Goal> m_detailGoal;
    QPointer<GoalDetailPresenter> m_detail;
    int m_columnCount = 1;
    std::optional<QUuid> m_deadlineGoalId;
    std::optional<QDateTime> m_pickedDate;
    QTimer m_ticker;
    bool m_hasPhone = true;
    std::optional<std::pair<QUuid, QString>> m_deleteRequest; // id, title
};

} // namespace corvel
