#include "calendar/GoogleOAuthClient.h"

namespace corvel {

QCoro::Task<QByteArray> GoogleOAuthClient::call(QJsonObject body) const
{
    const ServerFunctionClient functions = m_functions;
    const QString name = QString::fromLatin1(functionName);
    const ServerFunctionReply reply = co_await functions.post(name, body);
    if (!reply.isSuccess()) throw BadServerResponseError();
    co_return QByteArray(reply.body);
}

} // namespace corvel
