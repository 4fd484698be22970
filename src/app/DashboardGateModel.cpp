#include "app/DashboardGateModel.h"

#include "backend/SupabaseSync.h"
#include "collect/CollectorService.h"
#include "core/Task.h"
#include "core/UserDefaults.h"

#include <QPointer>

namespace corvel {

DashboardGateModel::Screen DashboardGateModel::screenFor(bool onboardingCompleted, bool signedIn, bool aiVerified)
{
    if (onboardingCompleted && signedIn && aiVerified) return Screen::Dashboard;
    if (onboardingCompleted && signedIn) return Screen::AISetup;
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
    connect(&m_sync, &SupabaseSync::isSignedInChanged, this, &DashboardGateModel::handleSignedIn);
    // The current value on subscription, as a published value delivers it.
    handleSignedIn(m_sync.isSignedIn());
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
    Q_EMIT changed();
    if (signedIn != wasSignedIn || signedIn) spawn(checkAIReady());
}

QCoro::Task<void> DashboardGateModel::checkAIReady()
{
    const auto generation = ++m_checkGeneration;
    if (!m_signedIn || !m_aiReady) co_return;
    QPointer<DashboardGateModel> self(this);
    bool ready = false;
    try {
        ready = co_await m_aiReady();
    } catch (...) {
        ready = false;
    }
    // A later start replaced this check (the sign-in flag changed meanwhile).
    if (!self || generation != self->m_checkGeneration) co_return;
    self->setAIVerified(ready);
}

void DashboardGateModel::continueFromAISetup()
{
    // The gate's own confirmation outranks a check still under way.
    ++m_checkGeneration;
    setAIVerified(true);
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

void DashboardGateModel::setAIVerified(bool value)
{
    if (m_aiVerified == value) return;
    m_aiVerified = value;
    Q_EMIT changed();
}

} // namespace corvel
