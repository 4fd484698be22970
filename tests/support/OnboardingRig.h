#pragma once

#include "Latch.h"

#include "CollectorHarness.h"
#include "FakeDesktopSettingsOpener.h"
#include "FakePermissionProbe.h"
#include "FakePermissionRequester.h"
#include "FakeUrlOpener.h"

#include "ai/AISetupGateModel.h"
#include "core/Error.h"
#include "settings/OnboardingAuthenticating.h"
#include "platform/TrayHostSwitch.h"
#include "settings/OnboardingViewModel.h"

#include <QCoroSignal>
#include <QTimer>

#include <atomic>
#include <memory>

namespace corvel::test {

class FakeAuth final : public OnboardingAuthenticating {
public:
    bool isSignedIn() const override { return signedIn; }
    QCoro::Task<void> signIn(QString email, QString password) override
    {
        attempts.append({email, password});
        if (password != acceptedPassword) throw Error(QStringLiteral("Invalid login credentials"));
        signedIn = true;
        co_return;
    }
    SessionKeeping sessionKeeping() const override { return keeping; }
    QString signInNotice() const override { return notice; }

    bool signedIn = false;
    QString notice;
    SessionKeeping keeping = SessionKeeping::kept;
    QString acceptedPassword = QStringLiteral("secret");
    QList<QPair<QString, QString>> attempts;
};

inline FocusProject existingProject()
{
    FocusProject project;
    project.id = QUuid::createUuid();
    project.name = QStringLiteral("있던 것");
    project.colorHex = QStringLiteral("#4F7CFF");
    return project;
}

// A readiness check that answers from a script; an entry that holds a latch waits for it.
struct AIScript {
    enum class Answer { yes, no, fails };
    QList<Answer> answers{Answer::yes};
    Latch* latch = nullptr;
    int calls = 0;
};

// Fakes for every service of the model, and the model over them once asked for.
struct OnboardingRig {
    OnboardingViewModel& model()
    {
        if (!m_model) {
            OnboardingViewModel::Services services;
            services.auth = otherAuth ? otherAuth : std::shared_ptr<OnboardingAuthenticating>(auth);
            services.desktop = desktop;
            services.trayHost = &trayHost;
            services.probe = &probe;
            services.requester = &requester;
            if (withRepository) services.projectsRepository = projects;
            services.aiReady = [script = &ai]() -> QCoro::Task<bool> {
                const int call = script->calls++;
                Latch* latch = std::exchange(script->latch, nullptr);
                if (latch) co_await qCoro(latch, &Latch::opened);
                const auto answer = script->answers.value(std::min<qsizetype>(call, script->answers.size() - 1));
                if (answer == AIScript::Answer::fails) throw Error(QStringLiteral("offline"));
                co_return answer == AIScript::Answer::yes;
            };
            if (aiServer)
                services.aiReady = [server = *aiServer]() { return AISetupGateModel::hasReadyConnection(server); };
            services.onFinished = [this](bool openDayPlan) { finishes.append(openDayPlan); };
            services.urlOpener = &urls;
            services.settingsOpener = &settings;
            services.relaunch = [this] { ++relaunches; };
            services.backendBaseURL = backendBaseURL;
            services.localBackendAwaitsAccount = localBackendAwaitsAccount;
            services.ownLocalAccount = ownLocalAccount;
            services.aiService = aiService;
            m_model = std::make_unique<OnboardingViewModel>(std::move(services));
        }
        return *m_model;
    }

    // A fresh model for the next case (after its view is gone), with the requests forgotten.
    void resetModel()
    {
        m_model.reset();
        requester.requests.clear();
    }

    void grantBoth()
    {
        probe.screenRecording = true;
        probe.accessibility = true;
    }

    std::shared_ptr<FakeAuth> auth = std::make_shared<FakeAuth>();
    // Replaces the fake sign-in (the backend's, say).
    std::shared_ptr<OnboardingAuthenticating> otherAuth;
    Desktop desktop = Desktop::X11;
    // A tray the desktop has but keeps off until switched on.
    struct TrayHost final : TrayHostSwitch {
        std::atomic<bool> off{false};
        std::atomic<int> switchedOn{0};
        bool isInstalledButOff() override { return off; }
        void switchOn() override
        {
            ++switchedOn;
            off = false;
        }
    } trayHost;
    std::shared_ptr<FakeProjectsRepository> projects = std::make_shared<FakeProjectsRepository>();
    bool withRepository = true;
    FakePermissionProbe probe;
    FakePermissionRequester requester;
    FakeUrlOpener urls;
    FakeDesktopSettingsOpener settings;
    AIScript ai;
    // The app's own readiness check against this server instead of the script.
    std::optional<ServerFunctionClient> aiServer;
    // Set: the app runs the backend on this computer, which waits for its account while it answers true.
    std::function<bool()> localBackendAwaitsAccount;
    // Set: installed software made this account on that backend itself.
    QString ownLocalAccount;
    QUrl backendBaseURL = QUrl(QStringLiteral("https://backend.example.com"));
    // False: the backend in use serves no AI (the one this computer runs).
    bool aiService = true;
    QList<bool> finishes;
    int relaunches = 0;
    std::unique_ptr<OnboardingViewModel> m_model;
};


} // namespace corvel::test
