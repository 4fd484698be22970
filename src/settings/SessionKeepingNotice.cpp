#include "settings/SessionKeepingNotice.h"

#include "backend/BackendClient.h"

namespace corvel {

QString SessionKeepingNotice::message(SessionKeeping keeping)
{
    switch (keeping) {
    case SessionKeeping::kept: return {};
    case SessionKeeping::noService: return noServiceMessage;
    case SessionKeeping::refused: return refusedMessage;
    }
    return {};
}

SessionKeepingNotice::SessionKeepingNotice(BackendClient& client, QObject* parent)
    : QObject(parent)
    , m_client(client)
{
    connect(&m_client, &BackendClient::sessionStoreAnswered, this, &SessionKeepingNotice::changed);
}

bool SessionKeepingNotice::shown() const
{
    return !m_dismissed && m_client.sessionKeeping() == SessionKeeping::refused;
}

QString SessionKeepingNotice::detail() const
{
    return message(m_client.sessionKeeping());
}

void SessionKeepingNotice::dismiss()
{
    if (m_dismissed) return;
    m_dismissed = true;
    Q_EMIT changed();
}

} // namespace corvel
