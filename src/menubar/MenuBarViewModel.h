#pragma once

#include <QQmlEngine>
#include "ai/AIExecutorStatusMonitor.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

Q_MOC_INCLUDE("menubar/MenuBarCurrentWork.h")
Q_MOC_INCLUDE("menubar/MenuBarFocusViewModel.h")
Q_MOC_INCLUDE("menubar/MenuBarTodayProjects.h")

namespace corvel {

class Clock;
class CollectorService;
class FocusSessionState;
class FocusTodosRepository;
class HanilRepository;
class LocalAIRunner;
class MenuBarCurrentWork;
class MenuBarFocusViewModel;
class MenuBarPlanViewModel;
class MenuBarTodayProjects;

// The tray panel's model: the header, the permission warning, the plan line, the current-work
// row and the actions. Made once per run with its window, so the current-work cache lasts the
// run; the window is only hidden between showings.
class MenuBarViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with the tray panel")
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY changed)
    Q_PROPERTY(QString uploadNotice READ uploadNotice NOTIFY changed)
    // Activity records wait for the backend and the user may send them now.
    Q_PROPERTY(bool canUploadNow READ canUploadNow NOTIFY changed)
    Q_PROPERTY(QString permissionWarning READ permissionWarning NOTIFY changed)
    Q_PROPERTY(QString planText READ planText NOTIFY changed)
    Q_PROPERTY(bool isPaused READ isPaused NOTIFY changed)
    Q_PROPERTY(QString lastErrorMessage READ lastErrorMessage NOTIFY changed)
    // Beside the waiting records' notice only when it says more than that notice does.
    Q_PROPERTY(bool showsLastError READ showsLastError NOTIFY changed)
    Q_PROPERTY(QString nowTodoId READ nowTodoId NOTIFY changed)
    Q_PROPERTY(QString nowElapsed READ nowElapsed NOTIFY changed)
    Q_PROPERTY(bool showsCurrentWork READ showsCurrentWork NOTIFY changed)
    Q_PROPERTY(QString currentWorkFirstLine READ currentWorkFirstLine NOTIFY changed)
    Q_PROPERTY(QString currentWorkDetail READ currentWorkDetail NOTIFY changed)
    Q_PROPERTY(QString currentWorkColor READ currentWorkColor NOTIFY changed)
    Q_PROPERTY(corvel::MenuBarCurrentWork* currentWork READ currentWork CONSTANT)
    Q_PROPERTY(corvel::MenuBarFocusViewModel* focus READ focusObject CONSTANT)
    Q_PROPERTY(corvel::MenuBarTodayProjects* projects READ projects CONSTANT)
    // "noConnection", "offline", "reconnect", or empty for no AI notice.
    Q_PROPERTY(QString aiNotice READ aiNotice NOTIFY changed)
    Q_PROPERTY(QString aiNoticeMessage READ aiNoticeMessage NOTIFY changed)
    Q_PROPERTY(QString aiNoticeButton READ aiNoticeButton NOTIFY changed)
    Q_PROPERTY(QString aiStartError READ aiStartErrorText NOTIFY changed)

public:
    struct Actions {
        std::function<void()> openPlan;
        std::function<void()> openDayPlan;
        std::function<void()> openSettings;
        std::function<void()> toggleWidgetMode;
        std::function<void()> showDashboard;
        std::function<void()> openPermissionSettings;
    };

    static constexpr int aiStartErrorMs = 4'000;

    MenuBarViewModel(CollectorService& collector, MenuBarPlanViewModel& plan, MenuBarFocusViewModel& focus,
                     const FocusSessionState& session, HanilRepository* hanils,
                     std::unique_ptr<FocusTodosRepository> todos, const Clock& clock, Actions actions,
                     QObject* parent = nullptr);
    ~MenuBarViewModel() override;

    // The panel's own window: its key changes are the only ones the panel follows.
    void setHostWindow(QWindow* window);
    QWindow* hostWindow() const { return m_hostWindow; }
    // The AI notice follows the monitor from here on; without one it never shows. The runner
    // is what "AI 다시 켜기" starts; without one the button does nothing.
    void setAIServices(AIExecutorStatusMonitor* monitor, LocalAIRunner* runner);
    void setAIState(AIState state);
    AIState aiState() const { return m_aiState; }

    QString headerTitle() const;
    QString uploadNotice() const;
    bool canUploadNow() const;
    QString permissionWarning() const;
    QString planText() const;
    bool isPaused() const;
    QString lastErrorMessage() const;
    bool showsLastError() const;
    QString nowTodoId() const;
    QString nowElapsed() const;
    bool showsCurrentWork() const;
    QString currentWorkFirstLine() const;
    QString currentWorkDetail() const;
    QString currentWorkColor() const;
    MenuBarCurrentWork* currentWork() const { return m_currentWork.get(); }
    MenuBarTodayProjects* projects() const { return m_projects.get(); }
    QString aiNotice() const;
    QString aiNoticeMessage() const;
    QString aiNoticeButton() const;
    const std::optional<QString>& aiStartError() const { return m_aiStartError; }

    // Plan, focus list, active episodes, match: strictly one after another.
    QCoro::Task<void> refreshPanel();
    QCoro::Task<void> restartLocalAI();
    // The 4-second clearing of the runner's failure text (tests call it directly).
    void clearAIStartError();

    Q_INVOKABLE void resumeCollection();
    // Sends the waiting activity records now instead of at the next five-minute cycle.
    Q_INVOKABLE void uploadNow();
    Q_INVOKABLE void openPlan();
    Q_INVOKABLE void openDayPlan();
    Q_INVOKABLE void openDashboard();
    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void toggleWidgetMode();
    Q_INVOKABLE void openPermissionSettings();
    // The AI notice's button: restarts the runner when it is off, else opens the settings.
    Q_INVOKABLE void aiNoticeAction();

Q_SIGNALS:
    void changed();

private:
    MenuBarFocusViewModel* focusObject() const { return &m_focus; }
    void hostActiveChanged();
    void closeAndShowDashboard();
    void closeHost();
    void nowActivityMaybeChanged();
    QString aiStartErrorText() const { return m_aiStartError.value_or(QString()); }

    CollectorService& m_collector;
    MenuBarPlanViewModel& m_plan;
    MenuBarFocusViewModel& m_focus;
    const FocusSessionState& m_session;
    std::unique_ptr<FocusTodosRepository> m_todos;
    const Clock& m_clock;
    Actions m_actions;
    std::unique_ptr<MenuBarCurrentWork> m_currentWork;
    std::unique_ptr<MenuBarTodayProjects> m_projects;
    QPointer<LocalAIRunner> m_runner;
    QMetaObject::Connection m_monitorConnection;
    AIState m_aiState = AIState::Unknown;
    std::optional<QString> m_aiStartError;
    QPointer<QWindow> m_hostWindow;
    QMetaObject::Connection m_hostConnection;
    std::optional<QString> m_lastActivityKey;
    // The elapsed texts move on while the panel shows.
    QTimer m_tick;
};

// "화면 기록 권한이 꺼졌어요" and its kin; empty while both permissions are on.
QString menuBarPermissionWarning(bool screenRecording, bool accessibility);
// None without a current activity; the away text, else a non-empty title, else the app name.
std::optional<QString> menuBarNowActivityKey(const std::optional<struct NowActivity>& activity);

} // namespace corvel
