#pragma once

#include "core/Error.h"

namespace corvel {

// A failure of the AI services that the program words itself: the domain tells the account
// requests from the local runner; the code is always 1.
class AIError : public Error {
public:
    enum class Domain { CorvelAI, CorvelLocalAI };

    AIError(Domain domain, QString description) : Error(std::move(description)), m_domain(domain) {}

    Domain domain() const { return m_domain; }
    int code() const { return 1; }

    bool operator==(const AIError& other) const
    {
        return m_domain == other.m_domain && description() == other.description();
    }

private:
    Domain m_domain;
};

// The server answered, but not with what the call accepts (a status outside its rule).
class BadServerResponseError : public Error {
public:
    BadServerResponseError() : Error(QStringLiteral("서버 응답이 올바르지 않아요. 잠시 후 다시 시도해 주세요.")) {}
};

// The task that waited for a command was called off before the command ended.
class CancelledError : public Error {
public:
    CancelledError() : Error(QStringLiteral("요청이 취소됐어요.")) {}
};

} // namespace corvel
