#pragma once

#include "backend/CompanionEventLogger.h"
#include "goals/data/Goal.h"
#include "hanil/GoalAlignmentSummary.h"
#include "projects/data/FocusProject.h"
#include "record/data/PacingSnapshot.h"
#include "core/LoadState.h"
#include "ui/LoadStatus.h"
#include "ui/ToastController.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QUuid>
#include <QVariantMap>

#include <optional>

namespace corvel {

class BriefingRepository;
class Clock;
class FocusProjectsRepository;
class FocusSessionState;
class GoalsRepository;
class HanilRepository;
class YearGoalTextRepository;
struct Hanil;
struct HanilMinuteRow;

// What the goals page shows and does: the active goals, this year's note, today's pacing, open
// to-dos per goal, the projects and the week's goal-aligned time; deadline confirmation and goal
// creation. Every load ends in published state; only the goal load tells the user.
class GoalsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the goals route")
    Q_PROPERTY(LoadStatus* status READ status CONSTANT)
    Q_PROPERTY(QString yearText READ yearTextValue NOTIFY yearTextChanged)
    Q_PROPERTY(QVariantMap todoCounts READ todoCountsValue NOTIFY todoCountsChanged)
    Q_PROPERTY(bool isSignedIn READ isSignedIn NOTIFY isSignedInChanged)
    Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY isRefreshingChanged)
    Q_PROPERTY(ToastController* toast READ toast CONSTANT)
    Q_PROPERTY(QString deadlineTargetId READ deadlineTargetId NOTIFY deadlineTargetChanged)
    Q_PROPERTY(QString confirmingGoalId READ confirmingGoalIdText NOTIFY confirmingGoalIdChanged)
    Q_PROPERTY(QString sessionNotice READ sessionNoticeValue NOTIFY sessionNoticeChanged)
    Q_PROPERTY(QDateTime now READ now NOTIFY nowChanged)
    Q_PROPERTY(QString alignedPercentText READ alignedPercentText NOTIFY alignmentSummaryChanged)
    Q_PROPERTY(QVariantMap projectWeekMinutes READ projectWeekMinutesValue NOTIFY projectWeekMinutesChanged)
    // "되돌리기" on the toast while it tells of an unlinked project; empty otherwise.
    Q_PROPERTY(QString toastActionTitle READ toastActionTitle NOTIFY undoChanged)

public:
    enum class DeadlineChoice { Same, Changed, Ongoing };
    static QString toWire(DeadlineChoice choice);
    static std::optional<DeadlineChoice> deadlineChoiceFromWire(QStringView text);

    static inline const QString sessionLostText = QStringLiteral("로그인이 풀렸어요. 설정에서 다시 로그인해 주세요.");
    static inline const QString loadFailedText = QStringLiteral("목표를 불러오지 못했어요. 잠시 후 다시 시도해 주세요.");
    static inline const QString createFailedText = QStringLiteral("목표를 저장하지 못했어요. 다시 눌러 주세요.");

    GoalsViewModel(GoalsRepository& repository, YearGoalTextRepository& yearTextRepository,
                   BriefingRepository& briefingRepository, HanilRepository& hanilRepository,
                   FocusProjectsRepository& projectsRepository, CompanionEventLogger& logger,
                   FocusSessionState& session, Clock& clock, QObject* parent = nullptr);
    ~GoalsViewModel() override;

    // Published state.
    const LoadState<QList<Goal>>& state() const { return m_state; }
    const std::optional<QString>& yearText() const { return m_yearText; }
    const QHash<QUuid, PacingSnapshot>& snapshots() const { return m_snapshots; }
    const QHash<QUuid, int>& todoCounts() const { return m_todoCounts; }
    bool isSignedIn() const { return m_isSignedIn; }
    bool isRefreshing() const { return m_isRefreshing; }
    ToastController* toast() { return &m_toast; }
    const std::optional<Goal>& deadlineTarget() const { return m_deadlineTarget; }
    const std::optional<QUuid>& confirmingGoalId() const { return m_confirmingGoalId; }
    const std::optional<QString>& sessionNotice() const { return m_sessionNotice; }
    QDateTime now() const { return m_now; }
    const QList<FocusProject>& projects() const { return m_projects; }
    const std::optional<GoalAlignmentSummary>& alignmentSummary() const { return m_alignmentSummary; }
    const QHash<QUuid, double>& projectWeekMinutes() const { return m_projectWeekMinutes; }
    LoadStatus* status() { return &m_status; }

    // Loads; none fails to its caller.
    QCoro::Task<void> loadGoals();
    QCoro::Task<void> loadYearText();
    QCoro::Task<void> loadSnapshots();
    QCoro::Task<void> loadTodoCounts();
    QCoro::Task<void> loadProjects();
    QCoro::Task<void> loadAlignment();
    // Advances the page's clock; the first tick of a new Korean day reloads pacing and the note.
    QCoro::Task<void> tick(QDateTime now);
    void resetForSignedOut();
    void clearSessionNotice() { setSessionNotice(std::nullopt); }

    int todoCount(const QUuid& goalId) const { return m_todoCounts.value(goalId, 0); }
    std::optional<PacingSnapshot> snapshot(const QUuid& goalId) const;

    // Actions.
    QCoro::Task<void> presentDeadlineConfirm(Goal goal);
    QCoro::Task<void> dismissDeadlineConfirm();
    QCoro::Task<void> confirmDeadline(Goal goal, DeadlineChoice choice, std::optional<QDateTime> date);
    // None on success, else the create sheet's message.
    QCoro::Task<std::optional<QString>> createGoal(QString title, std::optional<qint64> targetValue,
                                                   std::optional<QString> unit, std::optional<QUuid> projectId);
    // The edit sheet's save: the goal's title and target. None on success, else the sheet's message.
    QCoro::Task<std::optional<QString>> editGoal(QUuid goalId, QString title, std::optional<qint64> targetValue,
                                                 std::optional<QString> unit);
    // The goal leaves the page for good; the projects linked to it are unlinked, one link each.
    QCoro::Task<void> deleteGoal(QUuid goalId);
    void replaceGoal(const Goal& goal);
    // False on a backend without a phone beside it: nothing there was deleted on a phone.
    void setHasPhone(bool hasPhone) { m_hasPhone = hasPhone; }
    void removeGoal(const QUuid& id);
    // A card's "×": the project leaves its goal; the page's copy follows once it is written.
    QCoro::Task<void> unlinkProject(QUuid projectId);
    // Links the last unlinked project to its goal again.
    QCoro::Task<void> undoUnlink();
    QString toastActionTitle() const;

    // Work minutes per project from the minute rows of work hanils that have a project.
    static QHash<QUuid, double> weeklyProjectMinutes(const QList<HanilMinuteRow>& rows, const QList<Hanil>& hanils);

    // QML's entries: the page starts these and forgets them.
    Q_INVOKABLE void reload();
    Q_INVOKABLE void presentDeadlineConfirmFor(const QString& goalId);
    Q_INVOKABLE void dismissDeadlineSheet();
    Q_INVOKABLE void confirmDeadlineWith(const QString& choice, const QDateTime& date);
    Q_INVOKABLE void requestUnlink(const QString& projectId);
    Q_INVOKABLE void runToastAction();

Q_SIGNALS:
    void stateChanged();
    void yearTextChanged();
    void snapshotsChanged();
    void todoCountsChanged();
    void isSignedInChanged();
    void isRefreshingChanged();
    void deadlineTargetChanged();
    void confirmingGoalIdChanged();
    void sessionNoticeChanged();
    void nowChanged();
    void projectsChanged();
    void alignmentSummaryChanged();
    void projectWeekMinutesChanged();
    void undoChanged();

private:
    void setState(LoadState<QList<Goal>> state);
    void setYearText(std::optional<QString> text);
    void setSnapshots(QHash<QUuid, PacingSnapshot> snapshots);
    void setTodoCounts(QHash<QUuid, int> counts);
    void setIsSignedIn(bool value);
    void setIsRefreshing(bool value);
    void setDeadlineTarget(std::optional<Goal> goal);
    void setConfirmingGoalId(std::optional<QUuid> id);
    void setSessionNotice(std::optional<QString> notice);
    void setNow(QDateTime now);
    void setProjects(QList<FocusProject> projects);
    void setAlignmentSummary(std::optional<GoalAlignmentSummary> summary);
    void setProjectWeekMinutes(QHash<QUuid, double> minutes);
    void showToast(const QString& text) { m_toast.show(text); }

    QCoro::Task<void> logEvent(QUuid goalId, CompanionEventType type, std::optional<QString> choice);
    // Writes the link alone; none unlinks. Once written, says `doneMessage`. Answers whether it
    // was written.
    QCoro::Task<bool> linkProject(FocusProject project, std::optional<QUuid> goalId, QString doneMessage);
    QString dayKey(const QDateTime& instant) const;

    QString yearTextValue() const { return m_yearText.value_or(QString()); }
    QVariantMap todoCountsValue() const;
    QString deadlineTargetId() const;
    QString confirmingGoalIdText() const;
    QString sessionNoticeValue() const { return m_sessionNotice.value_or(QString()); }
    QString alignedPercentText() const;
    QVariantMap projectWeekMinutesValue() const;

    GoalsRepository& m_repository;
    YearGoalTextRepository& m_yearTextRepository;
    BriefingRepository& m_briefingRepository;
    HanilRepository& m_hanilRepository;
    FocusProjectsRepository& m_projectsRepository;
    CompanionEventLogger& m_logger;
    FocusSessionState& m_session;

    LoadState<QList<Goal>> m_state;
    LoadStatus m_status;
    std::optional<QString> m_yearText;
    QHash<QUuid, PacingSnapshot> m_snapshots;
    QHash<QUuid, int> m_todoCounts;
    bool m_isSignedIn = true;
    bool m_isRefreshing = false;
    ToastController m_toast;
    struct Unlinked {
        QUuid projectId;
        QUuid goalId;
        QString message;
    };
    std::optional<Unlinked> m_unlinked;
    std::optional<Goal> m_deadlineTarget;
    std::optional<QUuid> m_confirmingGoalId;
    std::optional<QString> m_sessionNotice;
    QDateTime m_now;
    QList<FocusProject> m_projects;
    std::optional<GoalAlignmentSummary> m_alignmentSummary;
    QHash<QUuid, double> m_projectWeekMinutes;
    QString m_observedDay;
    bool m_hasPhone = true;
};

} // namespace corvel
