#include "settings/LoginItemService.h"

#include "core/UserDefaults.h"
#include "platform/LoginItemBackend.h"

namespace corvel {

LoginItemService::LoginItemService(LoginItemBackend& backend, UserDefaults& defaults, QObject* parent)
    : QObject(parent)
    , m_backend(backend)
    , m_defaults(defaults)
{
    refresh();
}

void LoginItemService::refresh()
{
    const int status = m_backend.status();
    m_defaults.setInteger(statusRawKey, status);
    const bool hasRecord = status != 3;
    const LoginItemState state = status == 1 ? LoginItemState::on
                               : status == 2 ? LoginItemState::needsApproval
                                             : LoginItemState::off;
    if (hasRecord == m_hasSystemRecord && state == m_state) return;
    m_hasSystemRecord = hasRecord;
    m_state = state;
    Q_EMIT changed();
}

std::optional<QString> LoginItemService::setEnabled(bool enabled)
{
    const bool done = enabled ? m_backend.registerItem() : m_backend.unregisterItem();
    refresh();
    if (done) return std::nullopt;
    return enabled ? enableFailedMessage : disableFailedMessage;
}

void LoginItemService::registerIfUnrecorded()
{
    if (!m_hasSystemRecord) setEnabled(true);
}

} // namespace corvel
