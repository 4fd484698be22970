#include "platform/portal/PortalScreenCapture.h"

#include "core/UserDefaults.h"

#include <QCoreApplication>
#include <QThread>

namespace corvel {

PortalScreenCapture::PortalScreenCapture(std::shared_ptr<PortalScreenCast> cast, ActiveWindow activeWindow)
    : m_cast(std::move(cast)), m_activeWindow(std::move(activeWindow))
{
}

std::optional<ShareableContent> PortalScreenCapture::shareableContent()
{
    if (!m_cast->isGranted()) return std::nullopt;
    ShareableContent content;
    const auto window = m_activeWindow();
    if (window && window->frame)
        content.windows << WindowGeometry {activeWindowID, window->pid, std::nullopt, *window->frame};
    return content;
}

std::optional<QImage> PortalScreenCapture::captureWindow(quint32 windowID, const QList<quint32>&, QSize)
{
    if (windowID != activeWindowID) return std::nullopt;
    const auto before = m_activeWindow();
    if (!before || !before->frame) return std::nullopt;
    auto image = m_cast->grab(before->frame->toRect());
    // Focus or place changed during the grab: what is in that area may be another window's.
    const auto after = m_activeWindow();
    if (!after || after->pid != before->pid || after->appId != before->appId || after->frame != before->frame)
        return std::nullopt;
    return image;
}

std::optional<QImage> PortalScreenCapture::captureDisplay(quint32, const QList<quint32>&, QSize)
{
    return std::nullopt;
}

namespace {

const QString restoreTokenKey = QStringLiteral("screenCastRestoreToken");

} // namespace

PortalScreenCast::TokenStore settingsTokenStore()
{
    PortalScreenCast::TokenStore store;
    store.load = [] {
        QString token;
        QCoreApplication* app = QCoreApplication::instance();
        const auto read = [&token] { token = UserDefaults::standard().text(restoreTokenKey).value_or(QString()); };
        if (!app || app->thread() == QThread::currentThread())
            read();
        else
            QMetaObject::invokeMethod(app, read, Qt::BlockingQueuedConnection);
        return token;
    };
    store.save = [](const QString& token) {
        const auto write = [token] {
            if (token.isEmpty())
                UserDefaults::standard().remove(restoreTokenKey);
            else
                UserDefaults::standard().setText(restoreTokenKey, token);
        };
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, write, Qt::AutoConnection);
        else
            write();
    };
    return store;
}

} // namespace corvel
