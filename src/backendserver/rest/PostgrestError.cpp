#include "backendserver/rest/PostgrestError.h"

namespace corvel {

PostgrestError::PostgrestError(QString code_, QString message_, QString details_, QString hint_, std::optional<int> status_)
    : code(std::move(code_))
    , message(std::move(message_))
    , details(std::move(details_))
    , hint(std::move(hint_))
    , status(status_)
    , m_what((code + QStringLiteral(": ") + message).toUtf8())
{
}

const char* PostgrestError::what() const noexcept
{
    return m_what.constData();
}

int PostgrestError::httpStatus(bool signedIn) const
{
    if (status) return *status;
    // The REST layer's table of SQLSTATE classes.
    const QString& c = code;
    if (c == u"42501") return signedIn ? 403 : 401;
    if (c == u"23503" || c == u"23505") return 409;
    if (c == u"25006") return 405;
    if (c == u"42883" || c == u"42P01") return 404;
    if (c == u"P0001") return 400;
    if (c == u"42P17" || c == u"53400" || c == u"21000") return 500;
    if (c.startsWith(u"08") || c.startsWith(u"53")) return 503;
    if (c.startsWith(u"0L") || c.startsWith(u"0P") || c.startsWith(u"28")) return 403;
    static const char* const serverClasses[] = { "09", "25", "2D", "38", "39", "3B", "40", "54", "55", "57", "58",
                                                 "F0", "HV", "P0", "XX" };
    for (const char* prefix : serverClasses)
        if (c.startsWith(QLatin1String(prefix))) return 500;
    return 400;
}

LocalResponse PostgrestError::response(bool signedIn) const
{
    return LocalResponse::postgrestError(httpStatus(signedIn), code, message, details, hint);
}

} // namespace corvel
