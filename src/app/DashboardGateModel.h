#pragma once

#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QTimer>

#include <chrono>
#include <functional>

namespace corvel {

class CollectorService;
class SupabaseSync;
class UserDefaults;

// Which of three screens the dashboard window shows: the onboarding flow until onboarding is
// finished here and a user is signed in, then the AI setup gate until the account's AI is
// ready, then the dashboard. Signing out anywhere returns to onboarding. Lives as long as the
// window's content, so a window opened again starts with both view flags false.
//
// Between a sign-in and the readiness check's first answer nothing is shown yet (for a moment at
// most): on a start whose AI is ready the AI gate was otherwise made, and its connections
// loaded and Node looked for, only to be thrown away once the answer came. So too while the
// app's own sign-in is under way after onboarding: the sign-in screen was made only to be
// passed.
class DashboardGateModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built with the dashboard window")

    Q_PROPERTY(Screen screen READ screen NOTIFY changed)
    Q_PROPERTY(bool onboardingCompleted READ onboardingCompleted NOTIFY changed)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(bool aiVerified READ aiVerified NOTIFY changed)

public:
    enum class Screen { Onboarding, AISetup, Dashboard, Waiting };
    Q_ENUM(Screen)

    static inline const QString onboardingCompletedKey = QStringLiteral("focus.onboardingCompleted");
    static inline const QString storedRouteKey = QStringLiteral("dashboard.lastRoute");

    // A check that has not answered by then shows the AI gate, as a failed one does.
    static constexpr std::chrono::milliseconds waitForTheFirstAnswer{1500};

    // `answered`: the readiness check answered since the sign-in, or gave up waiting.
    static Screen screenFor(bool onboardingCompleted, bool signedIn, bool aiVerified, bool answered = true);

    // Whether the account's AI is ready; throws on a failed check.
    using ReadinessCheck = std::function<QCoro::Task<bool>()>;
    // The finish's steps that belong to members built later (launch at login when the system
    // has no record of it, the report-arrival notifier); none: skipped.
    struct FinishHooks {
        std::function<void()> registerLoginItemIfUnrecorded;
        std::function<void()> startReportNotifier;
    };

    DashboardGateModel(SupabaseSync& sync, CollectorService& collector, UserDefaults& defaults,
                       ReadinessCheck aiReady, FinishHooks hooks = {}, QObject* parent = nullptr);

    Screen screen() const;
    bool onboardingCompleted() const;
    bool signedIn() const { return m_signedIn; }
    bool aiVerified() const { return m_aiVerified; }

    // The sign-in mirror: false also clears the AI flag. Restarts the readiness check.
    void handleSignedIn(bool signedIn);
    // The readiness check, keyed on the sign-in flag; a throw counts as not ready.
    QCoro::Task<void> checkAIReady();
    // The app's own sign-in was sent (true) or answered (false). A sign-in that has not answered
    // by waitForTheFirstAnswer shows the onboarding's sign-in, as a refused one does.
    void setOwnSignInUnderWay(bool underWay);
    // The AI gate confirmed the connection itself.
    Q_INVOKABLE void continueFromAISetup();
    // Called once by the onboarding flow: "하루 계획 열기" (true) or "나중에" (false).
    Q_INVOKABLE void finishOnboarding(bool openDayPlan);

Q_SIGNALS:
    void changed();

private:
    void setAIVerified(bool value);
    void setAnswered();

    SupabaseSync& m_sync;
    CollectorService& m_collector;
    UserDefaults& m_defaults;
    ReadinessCheck m_aiReady;
    FinishHooks m_hooks;
    bool m_signedIn = false;
    bool m_aiVerified = false;
    bool m_answered = false;
    bool m_ownSignInUnderWay = false;
    QTimer m_patience;
    QTimer m_signInPatience;
    quint64 m_checkGeneration = 0;
};

} // namespace corvel
