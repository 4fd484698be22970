#pragma once

#include "backend/AuthStorage.h"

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
    // Whether a sign-in outlives the program's run, and why not.
    virtual SessionKeeping sessionKeeping() const { return SessionKeeping::kept; }
    // Why a sign-in is asked for, when the backend said (the password changed); empty otherwise.
    virtual QString signInNotice() const { return {}; }
};

// Over the one backend client; the session it gets stays in the Secret Service.
class SupabaseOnboardingAuth final : public OnboardingAuthenticating {
public:
    explicit SupabaseOnboardingAuth(SupabaseSync& sync) : m_sync(sync) {}

    bool isSignedIn() const override;
    QCoro::Task<void> signIn(QString email, QString password) override;
    SessionKeeping sessionKeeping() const override;
    QString signInNotice() const override;

private:
    SupabaseSync& m_sync;
};

} // namespace corvel
