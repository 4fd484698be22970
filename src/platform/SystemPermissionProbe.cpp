#include "platform/SystemPermissionProbe.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace corvel {

QCoro::Task<bool> SystemPermissionProbe::currentStatus(PermissionKind kind)
{
    // A named future: GCC 12 destroys a lambda temporary inside co_await twice.
    auto status = QtConcurrent::run([this, kind] { return readStatus(kind); });
    co_return co_await status;
}

bool SystemPermissionProbe::readStatus(PermissionKind kind)
{
    const auto x = m_connection();
    if (!x) return false;
    switch (kind) {
    case PermissionKind::screenRecording:
        return x->canReadRootPixels();
    case PermissionKind::accessibility:
        return x->publishesActiveWindow();
    }
    return false;
}

PermissionProbing& PermissionProbing::system()
{
    static SystemPermissionProbe probe;
    return probe;
}

} // namespace corvel
