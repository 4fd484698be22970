#include "platform/x11/X11PermissionProbe.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace corvel {

QCoro::Task<bool> X11PermissionProbe::currentStatus(PermissionKind kind)
{
    // A named future: GCC 12 destroys a lambda temporary inside co_await twice.
    auto status = QtConcurrent::run([this, kind] { return readStatus(kind); });
    co_return co_await status;
}

bool X11PermissionProbe::readStatus(PermissionKind kind)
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

} // namespace corvel
