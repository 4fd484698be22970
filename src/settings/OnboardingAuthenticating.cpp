#include "settings/OnboardingAuthenticating.h"

#include "backend/SupabaseSync.h"

namespace corvel {

bool SupabaseOnboardingAuth::isSignedIn() const
{
    return m_sync.isSignedIn();
}

SessionKeeping SupabaseOnboardingAuth::sessionKeeping() const
{
    return m_sync.client().sessionKeeping();
}

QString SupabaseOnboardingAuth::signInNotice() const
{
    return m_sync.signInNotice();
}

QCoro::Task<void> SupabaseOnboardingAuth::signIn(QString email, QString password)
{
    co_await m_sync.signIn(std::move(email), std::move(password));
}

} // namespace corvel
