#include "todos/TodoErrorSignals.h"

#include "backend/BackendError.h"
#include "backend/JsonRowReader.h"
#include "backend/SyncError.h"

#include <QSet>

namespace corvel {

namespace {

const QString goneCode = QStringLiteral("PGRST116");

const QSet<QString>& sessionLostPostgrestCodes()
{
    static const QSet<QString> codes{QStringLiteral("PGRST301"), QStringLiteral("PGRST302"),
                                     QStringLiteral("PGRST303")};
    return codes;
}

struct PostgrestErrorObject {
    std::optional<QString> code;
    QString message;
};

// PostgREST's error object: "message" text required; "code", "details", "hint" optional texts.
// An empty body, HTML or an object without "message" is none.
std::optional<PostgrestErrorObject> readPostgrestError(const QByteArray& body)
{
    const auto object = parseJsonObject(body);
    if (!object) return std::nullopt;
    JsonRowReader read(*object);
    PostgrestErrorObject out;
    out.code = read.optionalText("code");
    read.optionalText("details");
    read.optionalText("hint");
    out.message = read.requiredText("message");
    if (!read.ok()) return std::nullopt;
    return out;
}

} // namespace

TodoErrorSignals TodoErrorSignals::fromError(const std::exception_ptr& error)
{
    TodoErrorSignals out;
    if (!error) return out;
    try {
        std::rethrow_exception(error);
    } catch (const NoSessionError&) {
        out.isAuthError = true;
    } catch (const SyncError& e) {
        out.isAuthError = e.kind() == SyncError::Kind::NotSignedIn;
    } catch (const FunctionError&) {
        // A server function's envelope is no table error.
    } catch (const HttpError& e) {
        out.httpStatus = e.status();
        if (const auto object = readPostgrestError(e.body())) out.postgrestCode = object->code;
    } catch (const NetworkError& e) {
        out.isOffline = e.isOffline();
    } catch (const UnconfirmedWriteError&) {
        // Something other than the backend answered (a captive portal): as good as offline.
        out.isOffline = true;
    } catch (...) {
    }
    return out;
}

TodoWriteFailureKind TodoErrorSignals::failureKind() const
{
    if (isAuthError) return TodoWriteFailureKind::SessionLost;
    if (httpStatus == 401) return TodoWriteFailureKind::SessionLost;
    if (postgrestCode && sessionLostPostgrestCodes().contains(*postgrestCode)) return TodoWriteFailureKind::SessionLost;
    if (postgrestCode == goneCode) return TodoWriteFailureKind::Gone;
    if (isOffline) return TodoWriteFailureKind::Offline;
    return TodoWriteFailureKind::Other;
}

TodoWriteFailureKind todoWriteFailureKind(const std::exception_ptr& error)
{
    return TodoErrorSignals::fromError(error).failureKind();
}

QString backendErrorMessage(const std::exception_ptr& error, const QString& fallback)
{
    if (!error) return fallback;
    try {
        std::rethrow_exception(error);
    } catch (const FunctionError&) {
    } catch (const HttpError& e) {
        const auto object = readPostgrestError(e.body());
        if (object && !object->message.isEmpty()) return object->message;
    } catch (...) {
    }
    return fallback;
}

} // namespace corvel
