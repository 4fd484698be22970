#include "platform/ClickBeforeKeyFilter.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <qpa/qwindowsysteminterface.h>

#include <xcb/xcb.h>

namespace corvel {

ClickBeforeKeyFilter::ClickBeforeKeyFilter()
{
    if (!qGuiApp || !qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) return;
    QCoreApplication::instance()->installNativeEventFilter(this);
    m_installed = true;
}

ClickBeforeKeyFilter::~ClickBeforeKeyFilter()
{
    if (m_installed && QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool ClickBeforeKeyFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t") return false;
    const auto type = static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7f;
    if ((type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) && QWindowSystemInterface::windowSystemEventsQueued() > 0)
        QWindowSystemInterface::flushWindowSystemEvents();
    return false;
}

} // namespace corvel
