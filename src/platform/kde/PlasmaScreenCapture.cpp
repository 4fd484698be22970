#include "platform/kde/PlasmaScreenCapture.h"

namespace corvel {

PlasmaScreenCapture::PlasmaScreenCapture(std::unique_ptr<KWinScreenShot> kwin, std::unique_ptr<ScreenCapture> portal,
                                         std::function<bool()> portalGranted)
    : m_kwin(std::move(kwin)), m_portal(std::move(portal)), m_portalGranted(std::move(portalGranted))
{
}

PlasmaScreenCapture::Path PlasmaScreenCapture::path()
{
    if (m_kwin->checkAccess() == KWinScreenShot::Access::Granted) return Path::KWin;
    return m_portalGranted() ? Path::Portal : Path::None;
}

ScreenCapture* PlasmaScreenCapture::current()
{
    switch (m_kwin->access()) {
    case KWinScreenShot::Access::Unknown:
    case KWinScreenShot::Access::Granted:
        return m_kwin.get();
    case KWinScreenShot::Access::Refused:
    case KWinScreenShot::Access::Missing:
        break;
    }
    return m_portalGranted() ? m_portal.get() : nullptr;
}

std::optional<ShareableContent> PlasmaScreenCapture::shareableContent()
{
    ScreenCapture* capture = current();
    return capture ? capture->shareableContent() : std::nullopt;
}

std::optional<QImage> PlasmaScreenCapture::captureWindow(quint32 windowID, const QList<quint32>& coveringWindows, QSize size)
{
    ScreenCapture* capture = current();
    if (!capture) return std::nullopt;
    auto image = capture->captureWindow(windowID, coveringWindows, size);
    // KWin refused this first capture: the portal reads it where the user granted it.
    if (!image && capture == m_kwin.get() && m_kwin->access() != KWinScreenShot::Access::Granted && m_portalGranted())
        image = m_portal->captureWindow(windowID, coveringWindows, size);
    return image;
}

std::optional<QImage> PlasmaScreenCapture::captureDisplay(quint32, const QList<quint32>&, QSize)
{
    return std::nullopt;
}

void PlasmaScreenCapture::release()
{
    m_kwin->release();
    m_portal->release();
}

} // namespace corvel
