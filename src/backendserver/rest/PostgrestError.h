#pragma once

#include "backendserver/rest/LocalRequest.h"

#include <QString>

#include <exception>
#include <optional>

namespace corvel {

// An error as the REST layer answers it: a PostgreSQL SQLSTATE (or one of the REST layer's own
// "PGRST…" codes) with its message, details and hint. The HTTP status follows from the code as
// the REST layer maps it, unless one is given.
struct PostgrestError : std::exception {
    QString code;
    QString message;
    QString details;
    QString hint;
    std::optional<int> status;

    PostgrestError(QString code, QString message, QString details = {}, QString hint = {},
                   std::optional<int> status = std::nullopt);

    const char* what() const noexcept override;
    // The status for this code; permission errors differ for a caller without a session (401).
    int httpStatus(bool signedIn) const;
    LocalResponse response(bool signedIn) const;

private:
    QByteArray m_what;
};

} // namespace corvel
