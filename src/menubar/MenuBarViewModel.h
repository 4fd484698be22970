#pragma once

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

namespace corvel {

class Clock;
class CollectorService;
class FocusSessionState;
class FocusTodosRepository;
class HanilRepository;
class MenuBarCurrentWork;
class MenuBarFocusViewModel;
class MenuBarPlanViewModel;

// The tray panel's model: the header, the permission warning, the plan line, the current-work
// row and the actions. Made once per run with its window, so the current-work cache lasts the
// run; the window is only hidden between showings.
class MenuBarViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY changed)
    Q_PROPERTY(QString uploadNotice READ uploadNotice NOTIFY changed)
    Q_PROPERTY(QString permissionWarning READ permissionWarning NOTIFY changed)
    Q_PROPERTY(QString planText READ planText NOTIFY changed)
    Q_PROPERTY(bool isPaused READ isPaused NOTIFY changed)
    Q_PROPERTY(QString lastErrorMessage READ lastErrorMessage NOTIFY changed)
    Q_PROPERTY(QString nowTodoId READ nowTodoId NOTIFY changed)
    Q_PROPERTY(QString nowElapsed READ nowElapsed NOTIFY changed)
    Q_PROPERTY(bool showsCurrentWork READ showsCurrentWork NOTIFY changed)
    Q_PROPERTY(QString currentWorkFirstLine READ currentWorkFirstLine NOTIFY changed)
    Q_PROPERTY(QString currentWorkDetail READ currentWorkDetail NOTIFY changed)
    Q_PROPERTY(QString currentWorkColor READ currentWorkColor NOTIFY changed)
    Q_PROPERTY(corvel::MenuBarCurrentWork* currentWork READ currentWork CONSTANT)
    Q_PROPERTY(corvel::MenuBarFocusViewModel* focus READ focusObject CONSTANT)

public:
    struct Actions {
        std::function<void()> openPlan;
        std::function<void()> openDayPlan;
        std::function<void()> openSettings;
        std::function<void()> toggleWidgetMode;
        std::function<void()> showDashboard;
    };

    MenuBarViewModel(CollectorService& collector, MenuBarPlanViewModel& plan, MenuBarFocusViewModel& focus,
                     const FocusSessionState& session, HanilRepository* hanils,
                     std::unique_ptr<FocusTodosRepository> todos, const Clock& clock, Actions actions,
                     QObject* parent = nullptr);
    ~MenuBarViewModel() override;

    // The panel's own window: its key changes are the only ones the panel follows.
    void setHostWindow(QWindow* window);
    QWindow* hostWindow() const { return m_hostWindow; }

    QString headerTitle() const;
    QString uploadNotice() const;
    QString permissionWarning() const;
    QString planText() const;
    bool isPaused() const;
    QString lastErrorMessage() const;
    QString nowTodoId() const;
    QString nowElapsed() const;
    bool showsCurrentWork() const;
    QString currentWorkFirstLine() const;
    QString currentWorkDetail() const;
    QString currentWorkColor() const;
    MenuBarCurrentWork* currentWork() const { return m_currentWork.get(); }

    // Plan, focus list, active episodes, match: strictly one after another.
    QCoro::Task<void> refreshPanel();

    Q_INVOKABLE void resumeCollection();
    Q_INVOKABLE void openPlan();
    Q_INVOKABLE void openDayPlan();
    Q_INVOKABLE void openDashboard();
    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void toggleWidgetMode();

Q_SIGNALS:
    void changed();

private:
    MenuBarFocusViewModel* focusObject() const { return &m_focus; }
    void hostActiveChanged();
    void closeAndShowDashboard();
    void closeHost();
    void nowActivityMaybeChanged();

    CollectorService& m_collector;
    MenuBarPlanViewModel& m_plan;
    MenuBarFocusViewModel& m_focus;
    const FocusSessionState& m_session;
    std::unique_ptr<FocusTodosRepository> m_todos;
    const Clock& m_clock;
    Actions m_actions;
    std::unique_ptr<MenuBarCurrentWork> m_currentWork;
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
