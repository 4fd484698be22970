#include "platform/PermissionRequesting.h"

namespace corvel {

PermissionRequesting& PermissionRequesting::system()
{
    static SystemPermissionRequester requester;
    return requester;
}

} // namespace corvel
