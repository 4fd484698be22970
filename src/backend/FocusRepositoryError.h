#pragma once

#include "core/Error.h"

namespace corvel {

// A row came back from a repository call but cannot be turned into its record (for instance its
// id is no UUID). The user sees the same text as for any unreadable answer.
class FocusRepositoryError : public Error {
public:
    enum class Kind { MalformedRow };

    static FocusRepositoryError malformedRow() { return FocusRepositoryError(Kind::MalformedRow); }

    Kind kind() const { return m_kind; }
    bool operator==(const FocusRepositoryError& other) const { return m_kind == other.m_kind; }

private:
    explicit FocusRepositoryError(Kind kind)
        : Error(QStringLiteral("서버 응답을 읽지 못했어요"))
        , m_kind(kind)
    {
    }

    Kind m_kind;
};

} // namespace corvel
