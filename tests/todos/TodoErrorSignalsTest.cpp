#include "todos/TodoErrorSignals.h"

#include "backend/BackendError.h"
#include "backend/SyncError.h"
#include "backend/FocusRepositoryError.h"

#include <gtest/gtest.h>

using namespace corvel;

namespace {

template <typename E>
std::exception_ptr error(E e)
{
    return std::make_exception_ptr(std::move(e));
}

QByteArray pgBody(const char* code, const char* message)
{
    return QByteArray(R"({"code":")") + code + R"(","message":")" + message + R"(","details":null,"hint":null})";
}

} // namespace

TEST(TodoErrorSignals, ClassifiesEveryErrorOfTheClient)
{
    using Kind = TodoWriteFailureKind;
    struct Case {
        const char* name;
        std::exception_ptr error;
        TodoErrorSignals expected;
        Kind kind;
    };
    const Case cases[] = {
        {"401 with an empty body", error(HttpError(401, {})), {false, 401, {}, false}, Kind::SessionLost},
        {"406 with PGRST116", error(HttpError(406, pgBody("PGRST116", "JSON object requested, multiple (or no) rows returned"))),
         {false, 406, QStringLiteral("PGRST116"), false}, Kind::Gone},
        {"expired token code", error(HttpError(401, pgBody("PGRST303", "JWT expired"))),
         {false, 401, QStringLiteral("PGRST303"), false}, Kind::SessionLost},
        {"JWT code without a 401", error(HttpError(400, pgBody("PGRST302", "anonymous access disabled"))),
         {false, 400, QStringLiteral("PGRST302"), false}, Kind::SessionLost},
        {"lower-case gone code", error(HttpError(406, pgBody("pgrst116", "no rows"))),
         {false, 406, QStringLiteral("pgrst116"), false}, Kind::Other},
        {"message-only 500", error(HttpError(500, R"({"message":"boom"})")), {false, 500, {}, false}, Kind::Other},
        {"code without message", error(HttpError(406, R"({"code":"PGRST116"})")), {false, 406, {}, false}, Kind::Other},
        {"HTML body", error(HttpError(502, "<html>bad gateway</html>")), {false, 502, {}, false}, Kind::Other},
        {"no session", error(NoSessionError()), {true, {}, {}, false}, Kind::SessionLost},
        {"not signed in", error(SyncError::notSignedIn()), {true, {}, {}, false}, Kind::SessionLost},
        {"time-out", error(NetworkError(QNetworkReply::TimeoutError)), {false, {}, {}, true}, Kind::Offline},
        {"host not found", error(NetworkError(QNetworkReply::HostNotFoundError)), {false, {}, {}, true}, Kind::Offline},
        {"cancelled", error(NetworkError(QNetworkReply::OperationCanceledError)), {false, {}, {}, false}, Kind::Other},
        {"TLS failure", error(NetworkError(QNetworkReply::SslHandshakeFailedError)), {false, {}, {}, false}, Kind::Other},
        {"unreadable answer", error(DecodingError()), {}, Kind::Other},
        {"malformed row", error(FocusRepositoryError::malformedRow()), {}, Kind::Other},
        {"server function 401", error(FunctionError(401, R"({"error":"expired"})")), {}, Kind::Other},
        {"foreign exception", error(std::runtime_error("x")), {}, Kind::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TodoErrorSignals read = TodoErrorSignals::fromError(c.error);
        EXPECT_EQ(read, c.expected);
        EXPECT_EQ(read.failureKind(), c.kind);
        EXPECT_EQ(todoWriteFailureKind(c.error), c.kind);
    }
}

TEST(TodoErrorSignals, ServerMessage_OnlyFromPostgrestObjectsWithAMessage)
{
    const QString fallback = QStringLiteral("칸 이름을 바꾸지 못했어요. 잠시 후 다시 해 주세요.");
    EXPECT_EQ(backendErrorMessage(error(HttpError(500, R"({"message":"이미 있는 이름이에요"})")), fallback),
              QStringLiteral("이미 있는 이름이에요"));
    EXPECT_EQ(backendErrorMessage(error(HttpError(400, pgBody("P0001", " spaced "))), fallback), QStringLiteral(" spaced "));
    EXPECT_EQ(backendErrorMessage(error(HttpError(400, pgBody("P0001", ""))), fallback), fallback);
    EXPECT_EQ(backendErrorMessage(error(HttpError(406, R"({"code":"PGRST116"})")), fallback), fallback);
    EXPECT_EQ(backendErrorMessage(error(HttpError(400, R"({"message":3})")), fallback), fallback);
    EXPECT_EQ(backendErrorMessage(error(NetworkError(QNetworkReply::TimeoutError)), fallback), fallback);
    EXPECT_EQ(backendErrorMessage(error(FunctionError(400, R"({"error":"x","message":"y"})")), fallback), fallback);
    EXPECT_EQ(backendErrorMessage({}, fallback), fallback);
}
