#pragma once

#include <QObject>
#include <QQmlEngine>

Q_MOC_INCLUDE("ai/AISetupGateModel.h")
Q_MOC_INCLUDE("ai/AISidebarModel.h")
Q_MOC_INCLUDE("app/AppUpdateChecker.h")
Q_MOC_INCLUDE("app/CorvelCommands.h")
Q_MOC_INCLUDE("app/DashboardEnvironment.h")
Q_MOC_INCLUDE("app/DashboardGateModel.h")
Q_MOC_INCLUDE("app/DashboardWindowModel.h")
Q_MOC_INCLUDE("goals/GoalsPageModel.h")
Q_MOC_INCLUDE("calendar/GoogleCalendarSectionModel.h")
Q_MOC_INCLUDE("dayplan/DayPlanPageModel.h")
Q_MOC_INCLUDE("plan/PlanPageModel.h")
Q_MOC_INCLUDE("projects/ProjectsPageModel.h")
Q_MOC_INCLUDE("record/RecordViewModel.h")
Q_MOC_INCLUDE("settings/OnboardingViewModel.h")
Q_MOC_INCLUDE("settings/PermissionsViewModel.h")
Q_MOC_INCLUDE("settings/SessionKeepingNotice.h")
Q_MOC_INCLUDE("settings/SettingsViewModel.h")

namespace corvel {

class AISetupGateModel;
class AISidebarModel;
class AIConnectionsModel;
class AppUpdateChecker;
class CorvelCommands;
class DashboardEnvironment;
class DashboardGateModel;
class DashboardWindowModel;
class DayPlanPageModel;
class GoogleCalendarSectionModel;
class OnboardingViewModel;
class PermissionBannerModel;
class SessionKeepingNotice;
class GoalsPageModel;
class ProjectsPageModel;
class PlanPageModel;
class RecordViewModel;
class SettingsViewModel;

// The models of one life of the dashboard window's content: made when the window opens and
// gone when it closes, so a window opened again starts afresh (the gate's view flags, the
// update check). Long-lived members stay in the environment.
//
// A page that needs a model of its own (built anew each time the page shows) gets a
// Q_INVOKABLE maker here returning an object the page owns (JavaScript ownership).
class DashboardContent : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built with the dashboard window")

    Q_PROPERTY(corvel::DashboardEnvironment* environment READ environment CONSTANT)
    Q_PROPERTY(corvel::DashboardGateModel* gate READ gate CONSTANT)
    Q_PROPERTY(corvel::DashboardWindowModel* window READ window CONSTANT)
    Q_PROPERTY(corvel::AppUpdateChecker* updateChecker READ updateChecker CONSTANT)
    Q_PROPERTY(corvel::CorvelCommands* commands READ commands CONSTANT)
    Q_PROPERTY(corvel::AISetupGateModel* aiSetup READ aiSetup CONSTANT)
    Q_PROPERTY(corvel::AISidebarModel* aiSidebar READ aiSidebar CONSTANT)
    Q_PROPERTY(corvel::PermissionBannerModel* permissionBanner READ permissionBanner CONSTANT)
    Q_PROPERTY(corvel::SessionKeepingNotice* sessionKeeping READ sessionKeeping CONSTANT)

public:
    explicit DashboardContent(DashboardEnvironment& environment, QObject* parent = nullptr);
    ~DashboardContent() override;

    DashboardEnvironment* environment() const { return &m_environment; }
    DashboardGateModel* gate() const { return m_gate; }
    DashboardWindowModel* window() const { return m_window; }
    AppUpdateChecker* updateChecker() const { return m_updateChecker; }
    CorvelCommands* commands() const { return m_commands; }
    AISetupGateModel* aiSetup() const { return m_aiSetup; }
    AISidebarModel* aiSidebar() const { return m_aiSidebar; }
    PermissionBannerModel* permissionBanner() const { return m_permissionBanner; }
    SessionKeepingNotice* sessionKeeping() const { return m_sessionKeeping; }

    // A fresh onboarding flow each time the gate shows it: sign-in, permissions, projects,
    // AI, finishing through the gate.
    Q_INVOKABLE corvel::OnboardingViewModel* makeOnboarding();

    // The day-plan route's page model over the dashboard's plan model, calendar connection,
    // collector and the system clock, with its own schedule, activity timeline and block
    // repository; it goes with `owner` (the page's item).
    Q_INVOKABLE corvel::DayPlanPageModel* makeDayPlanPage(QObject* owner) const;

    // The projects route's page model, over the backend client, the system clock and zone;
    // it goes with `owner` (the page's item).
    Q_INVOKABLE corvel::ProjectsPageModel* makeProjectsPage(QObject* owner) const;

    // The goals route's page model over the backend client, the standard defaults and the
    // system clock; it goes with `owner` (the page's item).
    Q_INVOKABLE corvel::GoalsPageModel* makeGoalsPage(QObject* owner) const;

    // The plan route's page model over the dashboard's plan model and collector; it goes with
    // `owner` (the page's item).
    Q_INVOKABLE corvel::PlanPageModel* makePlanPage(QObject* owner) const;

    // The record route's page model over the backend client and the system clock; it goes
    // with `owner` (the page's item).
    Q_INVOKABLE corvel::RecordViewModel* makeRecordPage(QObject* owner) const;

    // The settings route's page model over the environment's members; it goes with `owner`.
    Q_INVOKABLE corvel::SettingsViewModel* makeSettingsPage(QObject* owner) const;
    // The calendar tab's section over the environment's one calendar connection.
    Q_INVOKABLE corvel::GoogleCalendarSectionModel* makeCalendarSection(QObject* owner) const;

    // The content appeared: the route asked for at launch is taken.
    void appear();
    // Its window drew its first frame: the update check starts, no part of the wait for it.
    void drawn();

private:
    DashboardEnvironment& m_environment;
    DashboardGateModel* m_gate;
    DashboardWindowModel* m_window;
    AppUpdateChecker* m_updateChecker;
    CorvelCommands* m_commands;
    AIConnectionsModel* m_aiConnections;
    AISetupGateModel* m_aiSetup;
    AISidebarModel* m_aiSidebar;
    PermissionBannerModel* m_permissionBanner;
    SessionKeepingNotice* m_sessionKeeping;
};

} // namespace corvel
