#pragma once

#include "core/Error.h"

namespace corvel {

// Failures of the backend owner's own operations.
class SyncError : public Error {
public:
    enum class Kind { NotSignedIn };

    // Every backend call that needs a user when none is signed in.
    static SyncError notSignedIn() { return SyncError(Kind::NotSignedIn); }

    Kind kind() const { return m_kind; }

private:
    explicit SyncError(Kind kind)
        : Error(QStringLiteral("로그인이 필요해요"))
        , m_kind(kind)
    {
    }

    Kind m_kind;
};

} // namespace corvel
