#pragma once

#include "backend/AuthStorage.h"
#include "backend/BackendConfig.h"
#include "platform/SessionDesktop.h"
#include "settings/OnboardingDraftsModel.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

Q_MOC_INCLUDE("settings/OnboardingDraftsModel.h")

namespace corvel {

class TrayHostSwitch;

class DesktopSettingsOpener;
class FocusProjectsRepository;
class OnboardingAuthenticating;
class PermissionProbing;
class PermissionRequesting;
class UrlOpener;

// The first-run steps: sign-in, the two reading permissions, the first projects and the AI
// check, each run of advance() landing on the first step that still needs the user. Also the
// host of the screen's 1.5-s re-evaluation. Main thread; the probes run off it.
class OnboardingViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the dashboard content")

    Q_PROPERTY(int stepIndex READ stepIndex NOTIFY stepChanged)
    // The progress marks: one per screen shown so far, the current one, and each still to come
    // for sure (a permission screen joins only when it shows; those passed over are none).
    Q_PROPERTY(int markCount READ markCount NOTIFY stepChanged)
    Q_PROPERTY(int markIndex READ markIndex NOTIFY stepChanged)
    Q_PROPERTY(QString stepName READ stepName NOTIFY stepChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(corvel::OnboardingDraftsModel* projectDrafts READ projectDrafts CONSTANT)
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY isSubmittingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool readsNothingHere READ readsNothingHere CONSTANT)
    Q_PROPERTY(QString unsupportedDesktopMessage READ unsupportedDesktopMessage CONSTANT)
    // Whether "허용하기" grants both permissions from the app (GNOME), rather than the desktop's settings.
    Q_PROPERTY(bool grantsInApp READ grantsInApp CONSTANT)
    // Where this desktop gives each permission, as the permission step draws it.
    Q_PROPERTY(QString screenPictureLabel READ screenPictureLabel CONSTANT)
    Q_PROPERTY(QString windowPictureLabel READ windowPictureLabel CONSTANT)
    Q_PROPERTY(bool hasSettingToOpen READ hasSettingToOpen CONSTANT)
    Q_PROPERTY(QString screenStepNote READ screenStepNote CONSTANT)
    // A tray the desktop has installed but switched off (GNOME's AppIndicator extension).
    Q_PROPERTY(bool suggestsTrayHost READ suggestsTrayHost NOTIFY suggestsTrayHostChanged)
    // Empty while the session can be kept and no account of the app's own needs a word; read
    // again at each step.
    Q_PROPERTY(QString sessionNotice READ sessionNotice NOTIFY stepChanged)
    // Whether the backend in use has a sign-in page of its own for the browser: the backend on
    // this computer has none, so its sign-in is the e-mail and password alone.
    Q_PROPERTY(bool offersBrowserSignIn READ offersBrowserSignIn CONSTANT)
    // Whether the backend in use has an AI service (the backend this computer runs has none):
    // the steps promise only what it does.
    Q_PROPERTY(bool hasAIService READ hasAIService CONSTANT)
    // The backend in use runs on this computer: its account is the one scripts/run made, and no
    // phone shares it.
    Q_PROPERTY(bool backendOnThisComputer READ backendOnThisComputer CONSTANT)
    // Installed software made its account itself: nobody was told its password.
    Q_PROPERTY(bool hasOwnLocalAccount READ hasOwnLocalAccount CONSTANT)
    // What happened to the browser sign-in, once asked for; empty before.
    Q_PROPERTY(QString browserNotice READ browserNotice NOTIFY browserNoticeChanged)

public:
    enum class Step { login, screenRecording, accessibility, projects, ai, done };

    static inline const QString signInMissingMessage = QStringLiteral("이메일과 비밀번호를 입력해 주세요");
    static inline const QString signInFailedMessage =
        QStringLiteral("로그인하지 못했어요. 이메일과 비밀번호를 확인해 주세요.");
    static inline const QString saveFailedMessage = QStringLiteral("저장하지 못했어요. 잠시 후 다시 시도해 주세요.");
    static inline const QString noLocalAccountMessage =
        QStringLiteral("이 컴퓨터의 서버에 아직 계정이 없어요. 터미널에서 scripts/run을 한 번 실행하면 계정을 만들어 알려 줘요.");
    static inline const QString localAccountNotMadeMessage =
        QStringLiteral("이 컴퓨터의 서버에 계정을 만들지 못했어요. CorvelFocus를 다시 시작해 주세요.");
    static inline const QString aiCheckFailedMessage =
        QStringLiteral("AI 연결을 확인하지 못했어요. 연결 후 다시 확인해 주세요.");
    // The way back in to the account installed software made for itself, and whether the
    // session is kept.
    static QString ownLocalAccountMessage(const QString& email, SessionKeeping keeping);
    static inline const QString browserFailedMessage =
        QStringLiteral("브라우저를 열지 못했어요. 아래에 이메일과 비밀번호를 넣어 로그인해 주세요.");
    static inline const QString browserOpenedMessage = QStringLiteral(
        "브라우저에 로그인 창을 열었어요. 거기서 로그인해도 이 앱으로는 아직 이어지지 않으니, 같은 계정의 이메일과 비밀번호를 아래에 넣어 주세요.");
    static constexpr std::chrono::milliseconds tickInterval{1500};

    struct Services {
        std::shared_ptr<OnboardingAuthenticating> auth;
        // Required.
        PermissionProbing* probe = nullptr;
        PermissionRequesting* requester = nullptr;
        // None: the projects step counts as resolved.
        std::shared_ptr<FocusProjectsRepository> projectsRepository;
        // Whether the account's AI is ready; throws when the check fails.
        std::function<QCoro::Task<bool>()> aiReady;
        // Called once, with the wish to open the day plan.
        std::function<void(bool)> onFinished;
        UrlOpener* urlOpener = nullptr;
        DesktopSettingsOpener* settingsOpener = nullptr;
        std::function<void()> relaunch;
        Desktop desktop = Desktop::X11;
        TrayHostSwitch* trayHost = nullptr;
        // The backend's base address, for the browser sign-in page.
        QUrl backendBaseURL;
        // Whether the backend this app runs on this computer waits for its data (made with the
        // account by scripts/run); none: a backend run elsewhere.
        std::function<bool()> localBackendAwaitsAccount;
        // The account this installed app made on its local backend and signed in with, whose
        // password no one was shown; empty: none.
        QString ownLocalAccount;
        // False: the backend in use has no AI service.
        bool aiService = true;
    };

    explicit OnboardingViewModel(Services services, QObject* parent = nullptr);
    ~OnboardingViewModel() override;

    Step step() const { return m_step; }
    int stepIndex() const { return int(m_step); }
    int markCount() const;
    int markIndex() const;
    QString stepName() const;
    QString email() const { return m_email; }
    void setEmail(const QString& email);
    QString password() const { return m_password; }
    void setPassword(const QString& password);
    OnboardingDraftsModel* projectDrafts() { return &m_drafts; }
    bool isSubmitting() const { return m_isSubmitting; }
    QString errorMessage() const { return m_errorMessage; }
    bool readsNothingHere() const;
    bool grantsInApp() const;
    QString screenPictureLabel() const;
    QString windowPictureLabel() const;
    bool hasSettingToOpen() const;
    QString screenStepNote() const;
    bool suggestsTrayHost() const { return m_suggestsTrayHost; }
    // Looks whether the desktop's tray is installed but off.
    QCoro::Task<void> lookForTrayHost();
    static QString unsupportedDesktopMessage();
    QString sessionNotice() const;
    bool offersBrowserSignIn() const;
    bool hasAIService() const { return m_services.aiService; }
    bool backendOnThisComputer() const { return isOnThisMachine(m_services.backendBaseURL); }
    bool hasOwnLocalAccount() const { return !m_services.ownLocalAccount.isEmpty(); }
    QString browserNotice() const { return m_browserNotice; }

    bool resolvedProjectsStep() const { return m_resolvedProjectsStep; }
    void setResolvedProjectsStep(bool resolved) { m_resolvedProjectsStep = resolved; }
    bool checkedExistingProjects() const { return m_checkedExistingProjects; }
    bool didFinish() const { return m_didFinish; }
    int advancesInFlight() const { return m_advancesInFlight; }
    const QTimer& ticker() const { return m_ticker; }

    QCoro::Task<void> start();
    // Sets the first due step. Only the latest started run assigns it.
    QCoro::Task<void> advance();
    QCoro::Task<void> signIn();
    QCoro::Task<void> saveProjects();

    // The screen appeared: start() and the ticker; disappear() stops the ticker.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    // A beat of the ticker (tests call it directly): a new run past the sign-in step, or on it
    // once someone is signed in (the app signed in on its own), unless one is still under way.
    Q_INVOKABLE void tick();
    Q_INVOKABLE void submitSignIn();
    Q_INVOKABLE void submitProjects();
    // Asks for the current step's permission and looks again at once.
    Q_INVOKABLE void requestCurrentPermission();
    Q_INVOKABLE void addProjectDraft();
    Q_INVOKABLE void skipProjects();
    // The AI gate confirmed its connection.
    Q_INVOKABLE void continueFromAI();
    Q_INVOKABLE void finish(bool openDayPlan);
    Q_INVOKABLE void openBrowserSignIn();
    Q_INVOKABLE void openDesktopSettings();
    Q_INVOKABLE void switchOnTrayHost();
    Q_INVOKABLE void relaunchApp();

    // The backend's page for a browser sign-in; invalid when the address cannot be formed.
    static QUrl browserSignInURL(const QUrl& backendBaseURL);

Q_SIGNALS:
    void suggestsTrayHostChanged();
    void browserNoticeChanged();
    void stepChanged();
    void emailChanged();
    void passwordChanged();
    void isSubmittingChanged();
    void errorMessageChanged();

private:
    void setStep(Step step);
    void setSubmitting(bool submitting);
    void setErrorMessage(const QString& message);

    Services m_services;
    OnboardingDraftsModel m_drafts;
    QTimer m_ticker;
    Step m_step = Step::login;
    unsigned m_shownSteps = 0; // bits by step
    bool countsAsMark(Step step) const;
    QString m_email;
    QString m_password;
    bool m_isSubmitting = false;
    QString m_errorMessage;
    QString m_browserNotice;
    bool m_suggestsTrayHost = false;
    bool m_didFinish = false;
    bool m_resolvedProjectsStep = false;
    bool m_checkedExistingProjects = false;
    quint64 m_latestAdvance = 0;
    int m_advancesInFlight = 0;
};

} // namespace corvel
