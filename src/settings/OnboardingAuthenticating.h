#pragma once

#include <QCoroTask>
#include <QString>

namespace corvel {

class SupabaseSync;

// The sign-in the onboarding needs: whether someone is signed in, and an e-mail sign-in.
class OnboardingAuthenticating {
public:
    virtual ~OnboardingAuthenticating() = default;
    virtual bool isSignedIn() const = 0;
    // Throws when the sign-in fails.
    virtual QCoro::Task<void> signIn(QString email, QString password) = 0;
    // A sign-in lasts only until the program ends: nothing could keep the session.
    virtual bool cannotKeepSession() const { return false; }
};

// Over the one backend client; the session it gets stays in the Secret Service.
class SupabaseOnboardingAuth final : public OnboardingAuthenticating {
public:
    explicit SupabaseOnboardingAuth(SupabaseSync& sync) : m_sync(sync) {}

    bool isSignedIn() const override;
    QCoro::Task<void> signIn(QString email, QString password) override;
    bool cannotKeepSession() const override;

private:
    SupabaseSync& m_sync;
};

} // namespace corvel
