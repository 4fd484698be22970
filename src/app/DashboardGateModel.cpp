#include "app/DashboardGateModel.h"

#include "backend/SupabaseSync.h"
#include "collect/CollectorService.h"
#include "core/Task.h"
#include "core/UserDefaults.h"

#include <QPointer>

namespace corvel {

DashboardGateModel::Screen DashboardGateModel::screenFor(bool onboardingCompleted, bool signedIn, bool aiVerified,
                                                         bool answered)
{
    if (onboardingCompleted && signedIn && aiVerified) return Screen::Dashboard;
    if (onboardingCompleted && signedIn) return answered ? Screen::AISetup : Screen::Waiting;
    return Screen::Onboarding;
}

DashboardGateModel::DashboardGateModel(SupabaseSync& sync, CollectorService& collector, UserDefaults& defaults,
                                       ReadinessCheck aiReady, FinishHooks hooks, QObject* parent)
    : QObject(parent)
    , m_sync(sync)
    , m_collector(collector)
    , m_defaults(defaults)
    , m_aiReady(std::move(aiReady))
    , m_hooks(std::move(hooks))
{
    connect(&m_defaults, &UserDefaults::changed, this, [this](const QString& key) {
        if (key == onboardingCompletedKey) Q_EMIT changed();
    });
    m_patience.setSingleShot(true);
    m_patience.setInterval(waitForTheFirstAnswer);
    connect(&m_patience, &QTimer::timeout, this, &DashboardGateModel::setAnswered);
    m_signInPatience.setSingleShot(true);
    m_signInPatience.setInterval(waitForTheFirstAnswer);
    connect(&m_signInPatience, &QTimer::timeout, this, [this] { setOwnSignInUnderWay(false); });
    connect(&m_sync, &SupabaseSync::isSignedInChanged, this, &DashboardGateModel::handleSignedIn);
    // The current value on subscription, as a published value delivers it.
    handleSignedIn(m_sync.isSignedIn());
}

DashboardGateModel::Screen DashboardGateModel::screen() const
{
    const bool completed = onboardingCompleted();
    if (completed && !m_signedIn && m_ownSignInUnderWay) return Screen::Waiting;
    return screenFor(completed, m_signedIn, m_aiVerified, m_answered);
}

void DashboardGateModel::setOwnSignInUnderWay(bool underWay)
{
    if (underWay) m_signInPatience.start();
    else m_signInPatience.stop();
    if (underWay == m_ownSignInUnderWay) return;
    m_ownSignInUnderWay = underWay;
    Q_EMIT changed();
}

bool DashboardGateModel::onboardingCompleted() const
{
    return m_defaults.boolValue(onboardingCompletedKey).value_or(false);
}

void DashboardGateModel::handleSignedIn(bool signedIn)
{
    const bool wasSignedIn = m_signedIn;
    m_signedIn = signedIn;
    if (!signedIn) m_aiVerified = false;
    if (signedIn && !wasSignedIn && !m_aiVerified) {
        m_answered = false;
        m_patience.start();
    }
    Q_EMIT changed();
    if (signedIn != wasSignedIn || signedIn) spawn(checkAIReady());
}

QCoro::Task<void> DashboardGateModel::checkAIReady()
{
    const auto generation = ++m_checkGeneration;
    if (!m_signedIn || !m_aiReady) {
        setAnswered();
        co_return;
    }
    QPointer<DashboardGateModel> self(this);
    bool ready = false;
    try {
        ready = co_await m_aiReady();
    } catch (...) {
        ready = false;
    }
    // A later start replaced this check (the sign-in flag changed meanwhile).
    if (!self || generation != self->m_checkGeneration) co_return;
    // Both flags at once: the answer "ready" never shows the AI gate on its way to the dashboard.
    self->m_patience.stop();
    if (self->m_answered && self->m_aiVerified == ready) co_return;
    self->m_answered = true;
    self->m_aiVerified = ready;
    Q_EMIT self->changed();
}

void DashboardGateModel::continueFromAISetup()
{
    // The gate's own confirmation outranks a check still under way.
    ++m_checkGeneration;
    setAIVerified(true);
    setAnswered();
}

void DashboardGateModel::finishOnboarding(bool openDayPlan)
{
    const std::optional<QString> stored = m_defaults.text(storedRouteKey);
    if (openDayPlan)
        m_defaults.setText(storedRouteKey, QStringLiteral("dayPlan"));
    else if (!stored || *stored == QStringLiteral("dayPlan"))
        // "나중에" leaves the day's plan for later: the dashboard opens on the to-dos instead of
        // the day plan it would open on by default.
        m_defaults.setText(storedRouteKey, QStringLiteral("plan"));
    ++m_checkGeneration;
    setAIVerified(true);
    m_collector.setPausedUntil(std::nullopt);
    m_collector.setPaused(false);
    if (m_hooks.registerLoginItemIfUnrecorded) m_hooks.registerLoginItemIfUnrecorded();
    if (m_hooks.startReportNotifier) m_hooks.startReportNotifier();
    m_defaults.setBool(onboardingCompletedKey, true);
}

void DashboardGateModel::setAnswered()
{
    m_patience.stop();
    if (m_answered) return;
    m_answered = true;
    Q_EMIT changed();
}

void DashboardGateModel::setAIVerified(bool value)
{
    if (m_aiVerified == value) return;
    m_aiVerified = value;
    Q_EMIT changed();
}

} // namespace corvel
