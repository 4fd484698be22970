#include "settings/OnboardingViewModel.h"

#include "core/Blanks.h"
#include "backend/BackendConfig.h"
#include "backend/BackendError.h"
#include "core/Task.h"
#include "platform/DesktopSettingsOpener.h"
#include "platform/PermissionProbing.h"
#include "platform/PermissionRequesting.h"
#include "platform/TrayHostSwitch.h"
#include "platform/UrlOpener.h"
#include "projects/data/FocusProjectsRepository.h"
#include "settings/OnboardingAuthenticating.h"
#include "settings/PermissionTexts.h"
#include "settings/SessionKeepingNotice.h"
#include "ui/ColorText.h"

#include <QCoroFuture>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>

namespace corvel {

namespace {

// Counts a run of advance() while its coroutine lives, whichever way it ends.
class InFlight {
public:
    explicit InFlight(OnboardingViewModel* model, int& counter)
        : m_model(model)
        , m_counter(&counter)
    {
        ++*m_counter;
    }
    ~InFlight()
    {
        if (m_model) --*m_counter;
    }
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;

private:
    QPointer<OnboardingViewModel> m_model;
    int* m_counter;
};

struct ProjectEntry {
    QString name;
    std::optional<QString> areaDescription;
};

} // namespace

OnboardingViewModel::OnboardingViewModel(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    m_drafts.append(OnboardingProjectDraft::empty());
    m_ticker.setInterval(tickInterval);
    m_ticker.setTimerType(Qt::PreciseTimer);
    connect(&m_ticker, &QTimer::timeout, this, &OnboardingViewModel::tick);
}

OnboardingViewModel::~OnboardingViewModel() = default;

QString OnboardingViewModel::stepName() const
{
    switch (m_step) {
    case Step::login: return QStringLiteral("login");
    case Step::screenRecording: return QStringLiteral("screenRecording");
    case Step::accessibility: return QStringLiteral("accessibility");
    case Step::projects: return QStringLiteral("projects");
    case Step::ai: return QStringLiteral("ai");
    case Step::done: return QStringLiteral("done");
    }
    return {};
}

bool OnboardingViewModel::readsNothingHere() const
{
    return readsNothingOn(m_services.desktop);
}

bool OnboardingViewModel::grantsInApp() const
{
    return corvel::grantsInApp(m_services.desktop);
}

QString OnboardingViewModel::screenPictureLabel() const
{
    return permissionPictureLabel(PermissionKind::screenRecording, m_services.desktop);
}

QString OnboardingViewModel::windowPictureLabel() const
{
    return permissionPictureLabel(PermissionKind::accessibility, m_services.desktop);
}

QString OnboardingViewModel::screenStepNote() const
{
    return corvel::screenStepNote(m_services.desktop);
}

bool OnboardingViewModel::hasSettingToOpen() const
{
    return !hasNoSettingToOpen(m_services.desktop);
}

QString OnboardingViewModel::unsupportedDesktopMessage()
{
    return corvel::unsupportedDesktopMessage();
}

QString OnboardingViewModel::ownLocalAccountMessage(const QString& email, SessionKeeping keeping)
{
    // Two lines at most: the sign-in column fills the fixed frame.
    QString first;
    switch (keeping) {
    case SessionKeeping::kept: first = QStringLiteral("비밀번호는 CorvelFocus를 끄고 터미널에서 새로 받을 수 있어요:"); break;
    case SessionKeeping::noService:
        first = QStringLiteral("비밀 서비스가 없어 로그인이 유지되지 않아요. 비밀번호는 앱을 끄고 새로 받아요:");
        break;
    case SessionKeeping::refused:
        first = QStringLiteral("키링이 로그인을 보관하지 않았어요. 비밀번호는 앱을 끄고 새로 받아요:");
        break;
    }
    return first + QStringLiteral("\ncorvelfocus-backend --reset-password ") + email;
}

QString OnboardingViewModel::sessionNotice() const
{
    const SessionKeeping keeping = m_services.auth ? m_services.auth->sessionKeeping() : SessionKeeping::kept;
    if (!m_services.ownLocalAccount.isEmpty()) return ownLocalAccountMessage(m_services.ownLocalAccount, keeping);
    return SessionKeepingNotice::message(keeping);
}

void OnboardingViewModel::setEmail(const QString& email)
{
    if (m_email == email) return;
    m_email = email;
    Q_EMIT emailChanged();
}

void OnboardingViewModel::setPassword(const QString& password)
{
    if (m_password == password) return;
    m_password = password;
    Q_EMIT passwordChanged();
}

QCoro::Task<void> OnboardingViewModel::start()
{
    if (m_services.auth && m_services.auth->isSignedIn()) {
        co_await advance();
        co_return;
    }
    setStep(Step::login);
    // The session ended elsewhere (the password changed): said once on the sign-in, in place of
    // a silent sign-in screen.
    if (m_services.auth && m_errorMessage.isEmpty()) {
        const QString notice = m_services.auth->signInNotice();
        if (!notice.isEmpty()) setErrorMessage(notice);
    }
}

QCoro::Task<void> OnboardingViewModel::advance()
{
    // The ticker and the buttons start runs that overlap; a slow run must not set a step that
    // a newer one has already replaced.
    const quint64 run = ++m_latestAdvance;
    QPointer<OnboardingViewModel> self(this);
    InFlight inFlight(this, m_advancesInFlight);
    const auto assign = [&self, run](Step step) {
        if (self && run == self->m_latestAdvance) self->setStep(step);
    };

    PermissionProbing* probe = m_services.probe;
    const bool screen = co_await probe->currentStatus(PermissionKind::screenRecording);
    if (!self) co_return;
    if (!screen) {
        assign(Step::screenRecording);
        co_return;
    }
    const bool windows = co_await probe->currentStatus(PermissionKind::accessibility);
    if (!self) co_return;
    if (!windows) {
        assign(Step::accessibility);
        co_return;
    }

    // Held here: the repository lives as long as this run even if the model goes first.
    const auto repository = m_services.projectsRepository;
    if (repository && !m_resolvedProjectsStep) {
        if (m_checkedExistingProjects) {
            assign(Step::projects);
            co_return;
        }
        m_checkedExistingProjects = true;
        try {
            const auto existing = co_await repository->fetchProjects();
            if (!self) co_return;
            if (!existing.isEmpty()) m_resolvedProjectsStep = true;
        } catch (...) {
            // A failed lookup only means the step is shown.
        }
        if (!self) co_return;
        if (!m_resolvedProjectsStep) {
            assign(Step::projects);
            co_return;
        }
    }

    const auto aiReady = m_services.aiReady;
    bool ready = false;
    bool failed = false;
    try {
        if (aiReady) ready = co_await aiReady();
    } catch (...) {
        failed = true;
    }
    if (!self || run != m_latestAdvance) co_return;
    if (failed) {
        setStep(Step::ai);
        setErrorMessage(aiCheckFailedMessage);
        co_return;
    }
    setStep(ready ? Step::done : Step::ai);
}

QCoro::Task<void> OnboardingViewModel::signIn()
{
    const QString email = m_email.trimmed();
    // The password goes as typed; it lives only in the field and this request.
    const QString password = m_password;
    if (email.isEmpty() || password.isEmpty()) {
        setErrorMessage(signInMissingMessage);
        co_return;
    }
    setSubmitting(true);
    setErrorMessage({});
    QPointer<OnboardingViewModel> self(this);
    const auto auth = m_services.auth;
    const auto awaitsAccount = m_services.localBackendAwaitsAccount;
    std::optional<QString> failure;
    try {
        co_await auth->signIn(email, password);
    } catch (const NetworkError& e) {
        // The backend was not reached: the e-mail and password were never judged. Nothing to
        // reach yet on this computer: the account is missing, not the network.
        const bool noAccount = e.isOffline() && awaitsAccount && awaitsAccount();
        const QString missing = m_services.ownLocalAccount.isEmpty() ? noLocalAccountMessage : localAccountNotMadeMessage;
        failure = noAccount ? missing : e.description();
    } catch (const HttpError& e) {
        failure = e.status() >= 500 ? e.description() : signInFailedMessage;
    } catch (...) {
        failure = signInFailedMessage;
    }
    if (!self) co_return;
    if (failure) {
        setErrorMessage(*failure);
        setSubmitting(false);
        co_return;
    }
    setPassword({});
    co_await advance();
    if (!self) co_return;
    setSubmitting(false);
}

QCoro::Task<void> OnboardingViewModel::saveProjects()
{
    QPointer<OnboardingViewModel> self(this);
    const auto repository = m_services.projectsRepository;
    if (!repository) {
        m_resolvedProjectsStep = true;
        co_await advance();
        co_return;
    }
    QList<ProjectEntry> entries;
    for (const auto& draft : m_drafts.drafts()) {
        const QString name = oneLine(draft.name);
        if (name.isEmpty()) continue;
        const QString area = draft.areaDescription.trimmed();
        entries.append({name, area.isEmpty() ? std::nullopt : std::optional<QString>(area)});
    }
    if (entries.isEmpty()) {
        m_resolvedProjectsStep = true;
        setErrorMessage({});
        co_await advance();
        co_return;
    }

    setSubmitting(true);
    setErrorMessage({});
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const ProjectEntry entry = entries.at(i);
        const QString color = projectPalette[std::size_t(i) % projectPalette.size()];
        const QList<MappingRule> noRules;
        const std::optional<QUuid> noGoal;
        bool failed = false;
        try {
            co_await repository->createProject(entry.name, color, noGoal, entry.areaDescription, noRules);
        } catch (...) {
            failed = true;
        }
        if (!self) co_return;
        if (failed) {
            setErrorMessage(saveFailedMessage);
            if (m_drafts.count() == 0) m_drafts.append(OnboardingProjectDraft::empty());
            setSubmitting(false);
            co_return;
        }
        // A second try creates only what is left.
        for (int row = m_drafts.count() - 1; row >= 0; --row) {
            if (oneLine(m_drafts.drafts().at(row).name) == entry.name) m_drafts.removeAt(row);
        }
    }
    m_resolvedProjectsStep = true;
    co_await advance();
    if (!self) co_return;
    setSubmitting(false);
}

void OnboardingViewModel::appear()
{
    spawn(start());
    spawn(lookForTrayHost());
    m_ticker.start();
}

void OnboardingViewModel::disappear()
{
    m_ticker.stop();
}

void OnboardingViewModel::tick()
{
    // Every beat on the AI and closing steps asks the server: one question at a time.
    if (m_advancesInFlight > 0) return;
    if (m_step == Step::login && !(m_services.auth && m_services.auth->isSignedIn())) return;
    spawn(advance());
}

void OnboardingViewModel::submitSignIn()
{
    spawn(signIn());
}

void OnboardingViewModel::submitProjects()
{
    spawn(saveProjects());
}

void OnboardingViewModel::requestCurrentPermission()
{
    std::optional<PermissionKind> kind;
    if (m_step == Step::screenRecording) kind = PermissionKind::screenRecording;
    if (m_step == Step::accessibility) kind = PermissionKind::accessibility;
    if (!kind) return;
    if (m_services.requester) m_services.requester->request(*kind);
    spawn(advance());
}

void OnboardingViewModel::addProjectDraft()
{
    if (m_drafts.count() > 2) return;
    m_drafts.append(OnboardingProjectDraft::empty());
}

void OnboardingViewModel::skipProjects()
{
    m_resolvedProjectsStep = true;
    setErrorMessage({});
    spawn(advance());
}

void OnboardingViewModel::continueFromAI()
{
    if (m_step == Step::login) return;
    spawn(advance());
}

void OnboardingViewModel::finish(bool openDayPlan)
{
    if (m_didFinish) return;
    m_didFinish = true;
    m_ticker.stop();
    if (m_services.onFinished) m_services.onFinished(openDayPlan);
}

QUrl OnboardingViewModel::browserSignInURL(const QUrl& backendBaseURL)
{
    QString base = backendBaseURL.toString();
    while (base.endsWith(u'/')) base.chop(1);
    const QUrl url(base + QStringLiteral("/auth/v1/authorize?provider=kakao"), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) return {};
    return url;
}

bool OnboardingViewModel::offersBrowserSignIn() const
{
    return browserSignInURL(m_services.backendBaseURL).isValid() && !isOnThisMachine(m_services.backendBaseURL)
           && m_services.urlOpener;
}

void OnboardingViewModel::openBrowserSignIn()
{
    if (!offersBrowserSignIn()) return;
    const bool opened = m_services.urlOpener->open(browserSignInURL(m_services.backendBaseURL));
    const QString notice = opened ? browserOpenedMessage : browserFailedMessage;
    if (notice == m_browserNotice) return;
    m_browserNotice = notice;
    Q_EMIT browserNoticeChanged();
}

QCoro::Task<void> OnboardingViewModel::lookForTrayHost()
{
    if (!m_services.trayHost) co_return;
    QPointer<OnboardingViewModel> self(this);
    auto look = QtConcurrent::run([host = m_services.trayHost] { return host->isInstalledButOff(); });
    const bool off = co_await look;
    if (!self || off == m_suggestsTrayHost) co_return;
    m_suggestsTrayHost = off;
    Q_EMIT suggestsTrayHostChanged();
}

void OnboardingViewModel::switchOnTrayHost()
{
    if (!m_services.trayHost) return;
    spawn([](QPointer<OnboardingViewModel> self, TrayHostSwitch* host) -> QCoro::Task<void> {
        auto on = QtConcurrent::run([host] { host->switchOn(); });
        co_await on;
        if (self) co_await self->lookForTrayHost();
    }(QPointer<OnboardingViewModel>(this), m_services.trayHost));
}

void OnboardingViewModel::openDesktopSettings()
{
    if (m_services.settingsOpener) m_services.settingsOpener->open();
}

void OnboardingViewModel::relaunchApp()
{
    if (m_services.relaunch) m_services.relaunch();
}

void OnboardingViewModel::setStep(Step step)
{
    const unsigned bit = 1u << int(step);
    const bool firstShown = !(m_shownSteps & bit);
    m_shownSteps |= bit;
    if (m_step == step) {
        if (firstShown) Q_EMIT stepChanged();
        return;
    }
    m_step = step;
    Q_EMIT stepChanged();
}

bool OnboardingViewModel::countsAsMark(Step step) const
{
    if (step == m_step || (m_shownSteps & (1u << int(step)))) return true;
    if (int(step) < int(m_step)) return false; // passed over
    switch (step) {
    case Step::done: return true;
    case Step::projects: return m_services.projectsRepository && !m_resolvedProjectsStep;
    case Step::ai: return m_services.aiService;
    case Step::login:
    case Step::screenRecording:
    case Step::accessibility: return false;
    }
    return false;
}

int OnboardingViewModel::markCount() const
{
    int count = 0;
    for (int s = int(Step::login); s <= int(Step::done); ++s)
        if (countsAsMark(Step(s))) ++count;
    return count;
}

int OnboardingViewModel::markIndex() const
{
    int index = 0;
    for (int s = int(Step::login); s < int(m_step); ++s)
        if (countsAsMark(Step(s))) ++index;
    return index;
}

void OnboardingViewModel::setSubmitting(bool submitting)
{
    if (m_isSubmitting == submitting) return;
    m_isSubmitting = submitting;
    Q_EMIT isSubmittingChanged();
}

void OnboardingViewModel::setErrorMessage(const QString& message)
{
    if (m_errorMessage == message) return;
    m_errorMessage = message;
    Q_EMIT errorMessageChanged();
}

} // namespace corvel
