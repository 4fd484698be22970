#pragma once

#include <QString>

namespace corvel {

class UserDefaults;

// The three ways a run can go, fixed at start.
enum class AppMode { Normal, TestHarness, StorageFailure };

// True when the process runs under the test harness (CORVEL_TEST_HARNESS is set, whatever its
// value): no collection, no background polling, nothing that reaches the network by itself.
bool isRunningUnitTests();

// What start-up sets going in a mode. Linux asks for no notification permission, so there is
// no prompt step.
struct StartupPlan {
    bool startAIMonitor = false;
    bool startCollector = false;
    bool pauseCollector = false;
    bool startWidgetBridge = false;
    bool startQuickAddPanel = false;
    bool waitForSignInThenStartLocalAI = false;
    bool startReportNotifier = false;

    bool operator==(const StartupPlan&) const = default;

    // `collectOnThisMac` is the stored preference (absent or not a bool: true).
    static StartupPlan forMode(AppMode mode, bool onboardingCompleted, bool collectOnThisMac);
    // The same, reading both settings from `defaults`.
    static StartupPlan forMode(AppMode mode, const UserDefaults& defaults);
};

// Whether the window opens at start even with a tray to wait in, because the user must act:
// the store failed (the window says so), or, once the stored session was checked, nobody is
// signed in or the first-run steps are not done.
bool userMustActAtStart(AppMode mode, bool signInChecked, bool signedIn, bool onboardingCompleted);

inline const QString storageFailureMessage = QStringLiteral("활동 기록 저장소를 열지 못했어요");
inline const QString storageFailureHint = QStringLiteral("앱을 다시 켜 볼래요? 계속 이러면 알려주세요.");
// Said when the dashboard closes on a desktop without a tray.
inline const QString runningWithoutWindowTitle = QStringLiteral("CorvelFocus는 창을 닫아도 계속 기록해요");
inline const QString runningWithoutWindowBody = QStringLiteral("앱 목록에서 CorvelFocus를 다시 열면 창이 돌아와요. 끝내려면 창의 "
                                                              "‘파일’ 메뉴에서 ‘종료’를 고르세요.");
inline const QString testHarnessText = QStringLiteral("테스트 중");

} // namespace corvel
