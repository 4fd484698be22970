#include "app/StartupPlan.h"

#include "core/UserDefaults.h"
#include "settings/DevicesSectionModel.h"

namespace corvel {

bool isRunningUnitTests()
{
    return qEnvironmentVariableIsSet("CORVEL_TEST_HARNESS");
}

StartupPlan StartupPlan::forMode(AppMode mode, bool onboardingCompleted, bool collectOnThisMac)
{
    StartupPlan plan;
    if (mode != AppMode::Normal) return plan;
    plan.startAIMonitor = true;
    plan.startCollector = true;
    plan.startWidgetBridge = true;
    plan.startQuickAddPanel = true;
    plan.waitForSignInThenStartLocalAI = true;
    plan.startReportNotifier = onboardingCompleted;
    plan.pauseCollector = !onboardingCompleted || !collectOnThisMac;
    return plan;
}

bool userMustActAtStart(AppMode mode, bool signInChecked, bool signedIn, bool onboardingCompleted)
{
    switch (mode) {
    case AppMode::StorageFailure: return true;
    case AppMode::TestHarness: return false;
    case AppMode::Normal: return signInChecked && (!signedIn || !onboardingCompleted);
    }
    return false;
}

StartupPlan StartupPlan::forMode(AppMode mode, const UserDefaults& defaults)
{
    return forMode(mode, defaults.boolValue(QStringLiteral("focus.onboardingCompleted")).value_or(false),
                   collectOnThisMacPreference(defaults));
}

} // namespace corvel
