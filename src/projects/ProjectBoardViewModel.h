#pragma once

#include "projects/BoardColumn.h"
#include "projects/LocalDay.h"
#include "projects/ProjectBoardRepository.h"
#include "projects/review/DeclinedSuggestions.h"
#include "projects/review/ProjectSuggestion.h"
#include "core/LoadState.h"
#include "ui/LoadStatus.h"
#include "ui/ToastController.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QSet>
#include <QTimeZone>

#include <functional>
#include <memory>
#include <optional>

namespace corvel {

class Clock;
class FocusProjectsRepository;
class HanilRepository;
class UserDefaults;

// The projects route's one model: the board as loaded, the goal list it links against, the
// selection, the toast with its undo, and every board edit (applied at once, written through
// the repository, rolled back when the write fails).
class ProjectBoardViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the projects route")
    Q_PROPERTY(LoadStatus* status READ status CONSTANT)
    Q_PROPERTY(ToastController* toast READ toast CONSTANT)
    Q_PROPERTY(bool hasUndo READ hasUndo NOTIFY undoChanged)
    Q_PROPERTY(QString selectedProjectId READ selectedProjectIdText WRITE setSelectedProjectIdText NOTIFY
                   selectedProjectIdChanged)
    Q_PROPERTY(QStringList expanded READ expandedTexts WRITE setExpandedTexts NOTIFY expandedChanged)
    Q_PROPERTY(QStringList checked READ checkedTexts NOTIFY checkedChanged)
    Q_PROPERTY(bool isReviewing READ isReviewing NOTIFY reviewStartedAtChanged)
    Q_PROPERTY(int activeProjectCount READ activeProjectCount NOTIFY stateChanged)
    Q_PROPERTY(QString unlinkedSummary READ unlinkedSummary NOTIFY summaryChanged)
    Q_PROPERTY(bool settingsRead READ settingsRead NOTIFY settingsChanged)
    Q_PROPERTY(bool isReviewDue READ isReviewDue NOTIFY reviewChanged)
    // The toast's action title: "되돌리기", or "바꾸기" when the action changes the cadence.
    Q_PROPERTY(QString undoTitle READ undoTitle NOTIFY undoChanged)

public:
    struct Goal {
        QUuid id;
        QString title;
        bool operator==(const Goal&) const = default;
    };

    static inline const QString loadFailedMessage =
        QStringLiteral("목표와 프로젝트를 불러오지 못했어요. 인터넷 연결을 확인하고 다시 시도해 주세요.");
    // The same where the backend is this computer's: no internet stands in between.
    static inline const QString localLoadFailedMessage =
        QStringLiteral("목표와 프로젝트를 불러오지 못했어요. 이 컴퓨터의 서버가 응답하지 않아요. 잠시 후 다시 시도해 주세요.");
    static inline const QString writeFailedMessage = QStringLiteral("옮기지 못했어요. 다시 해볼까요?");
    static inline const QString undoFailedMessage = QStringLiteral("되돌리지 못했어요. 새로 고친 뒤 다시 해주세요.");

    // `zone` is the user's own zone for "today" (the system zone in the app).
    ProjectBoardViewModel(std::shared_ptr<ProjectBoardRepository> repository,
                          std::shared_ptr<HanilRepository> hanilRepository, Clock& clock,
                          QTimeZone zone = QTimeZone::systemTimeZone(), QObject* parent = nullptr);
    ~ProjectBoardViewModel() override;

    const LoadState<QList<BoardProject>>& state() const { return m_state; }
    LoadStatus* status() { return &m_status; }
    Clock& clock() const { return m_clock; }
    const LocalDay& localDay() const { return m_localDay; }
    // Shared, so a read through it outlives the board when the page goes first.
    std::shared_ptr<HanilRepository> hanilRepository() const { return m_hanilRepository; }
    void setBackendOnThisComputer(bool onThisComputer) { m_backendOnThisComputer = onThisComputer; }

    const QList<Goal>& goals() const { return m_goals; }
    // Written by the projects screen before each reload; the model never loads goals.
    void setGoals(QList<Goal> goals);

    const ProjectReviewSettings& settings() const { return m_settings; }
    // False until settings were read, and after a read that failed: then `settings` must not
    // be saved back, or the user's stored ones would be overwritten.
    bool settingsRead() const { return m_settingsRead; }
    const std::optional<QDateTime>& lastReview() const { return m_lastReview; }

    const std::optional<QDateTime>& reviewStartedAt() const { return m_reviewStartedAt; }
    // Opened and closed by the review.
    void setReviewStartedAt(std::optional<QDateTime> startedAt);
    bool isReviewing() const { return m_reviewStartedAt.has_value(); }

    const QSet<QUuid>& checked() const { return m_checked; }
    void toggleChecked(const QUuid& projectId);
    Q_INVOKABLE void toggleChecked(const QString& projectId);

    const QSet<QUuid>& expanded() const { return m_expanded; }
    void setExpanded(QSet<QUuid> expanded);

    const std::optional<QUuid>& selectedProjectId() const { return m_selectedProjectId; }
    void setSelectedProjectId(std::optional<QUuid> projectId);

    ToastController* toast() { return &m_toast; }
    bool hasUndo() const { return bool(m_undo); }
    QString undoTitle() const { return m_undoTitle; }
    // Runs the toast's undo once: the toast and the undo clear before anything is written.
    Q_INVOKABLE void runUndo();

    // Board, settings and last review, started together and taken in that order. A failure
    // leaves the failed state; goals, selection, checks, expansion and the toast stay.
    QCoro::Task<void> reload();
    Q_INVOKABLE void refresh();

    // Derived values; a board that is not loaded counts as empty.
    QList<BoardProject> visibleProjects() const;
    int activeProjectCount() const;
    std::optional<BoardProject> selectedProject() const;
    bool isLinked(const BoardProject& project, const std::optional<QUuid>& goalId) const;
    int projectCount(const std::optional<QUuid>& goalId) const;
    qint64 goalMinutes(const std::optional<QUuid>& goalId) const;
    QString unlinkedSummary() const;
    bool isRevisitNotDue(const BoardProject& project) const;
    // The project with this id on the loaded board, "휴식" included; none otherwise.
    std::optional<BoardProject> loadedProject(const QUuid& id) const;
    // Overwrites the loaded project with the same id in place; nothing when absent.
    void replaceProject(const BoardProject& project);

    // The editing actions: the board changes at once; the toast and its undo come when the
    // write ended well, a failed write puts the edited project (and the column it renumbered)
    // back with "옮기지 못했어요. 다시 해볼까요?". A project not on the loaded board: nothing.
    QCoro::Task<void> reorderProject(QUuid projectId, qsizetype position);
    // A drop on another column; with a position the target column is renumbered around it.
    QCoro::Task<void> moveProject(QUuid projectId, BoardColumn::Kind kind, std::optional<qsizetype> position);
    QCoro::Task<void> setPriority(ProjectPriority priority, QUuid projectId);
    QCoro::Task<void> setGoal(std::optional<QUuid> goalId, QUuid projectId);
    QCoro::Task<void> setStage(ProjectStage stage, QUuid projectId);
    QCoro::Task<void> setRevisit(QDateTime day, QUuid projectId);
    QCoro::Task<void> setTracked(bool tracked, QUuid projectId);

    // The actions for QML, started and not awaited: ids as UUID text (an empty goal unlinks),
    // a column by its id ("priority:focus" … "parked"), a position below 0 as none.
    Q_INVOKABLE void requestReorder(const QString& projectId, int position);
    Q_INVOKABLE void requestMove(const QString& projectId, const QString& columnId, int position);
    Q_INVOKABLE void requestSetGoal(const QString& goalId, const QString& projectId);
    Q_INVOKABLE void requestSetStage(const QString& stage, const QString& projectId);
    Q_INVOKABLE void requestSetRevisit(const QDateTime& day, const QString& projectId);
    Q_INVOKABLE void requestSetTracked(bool tracked, const QString& projectId);

    // --- the review
    static inline const QString newProjectFailedMessage =
        QStringLiteral("프로젝트를 만들지 못했어요. 다음 점검에 다시 물어볼게요");
    static inline const QString reviewSaveFailedMessage =
        QStringLiteral("점검 기록을 저장하지 못했어요. 바꾼 것은 그대로 저장돼 있어요.");

    // Where declines are kept; the standard defaults unless told otherwise.
    void setUserDefaults(UserDefaults& defaults) { m_declined = DeclinedSuggestions(defaults); }
    const DeclinedSuggestions& declinedSuggestions() const { return m_declined; }
    // Makes the project of an accepted new-project suggestion when the backend answers that it
    // made none (one on this computer has no AI to make it); without it nothing is made here.
    void setProjectsRepository(std::shared_ptr<FocusProjectsRepository> projects)
    {
        m_projectsRepository = std::move(projects);
    }

    bool isReviewDue() const;
    // The Korean day of settings().nextReviewOn; none without one.
    std::optional<QDate> nextReviewDay() const;
    // Today in Korea: the calendar of the stored day and of every date the page shows.
    QDate koreanToday() const;
    // A review day `days` after `from`, held as a stored day is read back: 00:00 UTC of the date.
    static QDateTime reviewDay(const QDate& from, int days);
    bool noticeDismissed() const { return m_noticeDismissed; }
    // The lines of the review just finished (empty when nothing changed) until the banner closes them.
    const std::optional<QStringList>& finishedSummary() const { return m_finishedSummary; }
    Q_INVOKABLE void closeFinishedSummary();
    const QList<ProjectSuggestion>& suggestions() const { return m_suggestions; }
    int suggestionIndex() const { return m_suggestionIndex; }
    std::optional<ProjectSuggestion> currentSuggestion() const;
    const QStringList& reviewChanges() const { return m_reviewChanges; }

    // Opens a review with a snapshot and at most three suggestions less the recently declined.
    QCoro::Task<void> startReview();
    Q_INVOKABLE void nextSuggestion();
    QCoro::Task<void> acceptSuggestion();
    QCoro::Task<void> declineSuggestion();
    QCoro::Task<void> linkGoal(QUuid goalId, BoardProject project);
    // Closes at once, then stores the record and, after it, the next date.
    QCoro::Task<void> finishReview();
    // The difference between the board at the review's start and now.
    QStringList reviewChangeLines() const;

    // Outside a review: three days later, skip this one, or another cadence. Failed saves are
    // ignored; settings never read are not saved over by a postpone or a skip.
    QCoro::Task<void> remindLater();
    QCoro::Task<void> skipReview();
    QCoro::Task<void> setCadence(qint64 days);

    // The review's operations for QML, started and not awaited.
    Q_INVOKABLE void requestStartReview();
    Q_INVOKABLE void requestAcceptSuggestion();
    Q_INVOKABLE void requestDeclineSuggestion();
    Q_INVOKABLE void requestLinkGoal(const QString& goalId, const QString& projectId);
    Q_INVOKABLE void requestFinishReview();
    Q_INVOKABLE void requestRemindLater();
    Q_INVOKABLE void requestSkipReview();
    Q_INVOKABLE void requestSetCadence(int days);

Q_SIGNALS:
    void reviewChanged();
    void stateChanged();
    void goalsChanged();
    void settingsChanged();
    void lastReviewChanged();
    void reviewStartedAtChanged();
    void checkedChanged();
    void expandedChanged();
    void selectedProjectIdChanged();
    void undoChanged();
    void summaryChanged();

private:
    struct Edit {
        ProjectBoardPatch patch;
        std::optional<BoardProject> updated;
        bool renumber = false;
        qsizetype position = 0;
        bool expand = false;
        QString message;
    };

    QString selectedProjectIdText() const;
    void setSelectedProjectIdText(const QString& text);
    QStringList expandedTexts() const;
    void setExpandedTexts(const QStringList& texts);
    QStringList checkedTexts() const;

    void setState(LoadState<QList<BoardProject>> state);
    void setSettings(ProjectReviewSettings settings, bool read);
    void setLastReview(std::optional<QDateTime> lastReview);
    void setUndo(std::function<void()> undo);
    void showToast(const QString& message, std::function<void()> undo,
                   const QString& undoTitle = QStringLiteral("되돌리기"));
    QDateTime revisitDay() const;

    // Applies the edit, renumbers when asked, ticks the project during a review and writes.
    QCoro::Task<void> commit(QUuid projectId, Edit edit);
    // The column's ids in the new order, each given sort order k + 1 on the board.
    QList<QUuid> columnOrderAfterDrop(const QUuid& projectId, qsizetype position);
    QCoro::Task<void> persistMove(ProjectBoardPatch patch, QUuid projectId, QList<BoardProject> before,
                                  QList<QUuid> renumbered, QString message, bool reorder);
    QCoro::Task<void> revertEdit(QList<BoardProject> before, QList<QUuid> renumbered, QUuid projectId);
    // The edited project and the renumbered ones back as `before` had them; other edits stay.
    void restore(const QList<BoardProject>& before, const QList<QUuid>& renumbered, const QUuid& projectId);

    std::shared_ptr<ProjectBoardRepository> m_repository;
    std::shared_ptr<HanilRepository> m_hanilRepository;
    bool m_backendOnThisComputer = false;
    std::shared_ptr<FocusProjectsRepository> m_projectsRepository;
    Clock& m_clock;
    LocalDay m_localDay;

    LoadState<QList<BoardProject>> m_state;
    LoadStatus m_status;
    QList<Goal> m_goals;
    ProjectReviewSettings m_settings = ProjectReviewSettings::defaults();
    bool m_settingsRead = false;
    std::optional<QDateTime> m_lastReview;
    std::optional<QDateTime> m_reviewStartedAt;
    QSet<QUuid> m_checked;
    QSet<QUuid> m_expanded;
    std::optional<QUuid> m_selectedProjectId;
    ToastController m_toast;
    std::function<void()> m_undo;
    QString m_undoTitle = QStringLiteral("되돌리기");

    // The board when the review opened.
    struct StartSnapshot {
        QList<QUuid> goalOrder;
        QHash<QUuid, BoardProject> projects;
    };
    QCoro::Task<void> saveSettingsQuietly(bool evenUnread);

    DeclinedSuggestions m_declined;
    bool m_noticeDismissed = false;
    std::optional<QStringList> m_finishedSummary;
    QList<ProjectSuggestion> m_suggestions;
    int m_suggestionIndex = 0;
    QStringList m_reviewChanges;
    std::optional<StartSnapshot> m_reviewSnapshotAtStart;
};

// The projects in one column's sort order: by `sortOrder`, equal ones in list order.
QList<BoardProject> sortBySortOrder(QList<BoardProject> projects);

} // namespace corvel

