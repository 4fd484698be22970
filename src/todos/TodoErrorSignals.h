#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace corvel {

// What a failed to-do write means for the user: every writer picks its message, retry and
// rollback from this.
enum class TodoWriteFailureKind {
    SessionLost, // sign-in gone: never resent
    Gone,        // the row no longer exists (deleted on the phone): never resent
    Offline,
    Other,
};

// What a failed backend call says about itself. Reads the error and nothing else.
struct TodoErrorSignals {
    bool isAuthError = false;
    std::optional<int> httpStatus;
    std::optional<QString> postgrestCode;
    bool isOffline = false;

    bool operator==(const TodoErrorSignals&) const = default;

    // Never fails: an error of another kind gives the defaults.
    static TodoErrorSignals fromError(const std::exception_ptr& error);

    TodoWriteFailureKind failureKind() const;
};

// The kind of a caught failure in one step.
TodoWriteFailureKind todoWriteFailureKind(const std::exception_ptr& error);

// The server's own message when the failure carries PostgREST's error object with a non-empty
// "message", else `fallback`. Shown unchanged.
QString backendErrorMessage(const std::exception_ptr& error, const QString& fallback);

} // namespace corvel
