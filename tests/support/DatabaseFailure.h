#pragma once

#include "backendserver/postgres/PgConnection.h"

#include <gtest/gtest.h>

#include <functional>

namespace corvel::test {

// The database error `run` throws; a test failure where it goes through.
inline DatabaseError failure(const std::function<void()>& run)
{
    try {
        run();
    } catch (const DatabaseError& e) {
        return e;
    }
    ADD_FAILURE() << "it went through";
    return DatabaseError(DatabaseError::Kind::Statement, {});
}

} // namespace corvel::test
