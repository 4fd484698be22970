#pragma once

#include "backend/BackendError.h"
#include "core/Error.h"

namespace corvel {

// Failures of the backend owner's own operations.
class SyncError : public Error {
public:
    enum class Kind { NotSignedIn, PasswordChanged };

    // Every backend call that needs a user when none is signed in.
    static SyncError notSignedIn() { return SyncError(Kind::NotSignedIn); }
    // The same, after the backend ended the session because the person's password changed.
    static SyncError passwordChanged() { return SyncError(Kind::PasswordChanged); }

    Kind kind() const { return m_kind; }

private:
    explicit SyncError(Kind kind)
        : Error(kind == Kind::PasswordChanged ? passwordChangedMessage : QStringLiteral("로그인이 필요해요"))
        , m_kind(kind)
    {
    }

    Kind m_kind;
};

} // namespace corvel
