#include "settings/AppIdentityResolver.h"

#include "platform/DesktopEntryIndex.h"

#include <QDir>
#include <QQmlEngine>
#include <QUrl>

namespace corvel {

AppIdentityResolver::AppIdentityResolver(DesktopEntryIndex& index, QObject* parent)
    : QObject(parent)
    , m_index(index)
{
}

std::optional<QString> AppIdentityResolver::displayName(const QString& bundleId)
{
    if (const auto it = m_names.constFind(bundleId); it != m_names.constEnd()) return *it;
    const auto entry = m_index.entry(bundleId);
    if (!entry || entry->displayName().isEmpty()) return std::nullopt;
    m_names.insert(bundleId, entry->displayName());
    return entry->displayName();
}

std::optional<QIcon> AppIdentityResolver::icon(const QString& bundleId)
{
    if (const auto it = m_icons.constFind(bundleId); it != m_icons.constEnd()) return *it;
    const auto entry = m_index.entry(bundleId);
    if (!entry || entry->icon.isEmpty()) return std::nullopt;
    const QIcon icon = QDir::isAbsolutePath(entry->icon) ? QIcon(entry->icon) : QIcon::fromTheme(entry->icon);
    if (icon.isNull() || icon.pixmap(QSize(32, 32)).isNull()) return std::nullopt;
    m_icons.insert(bundleId, icon);
    return icon;
}

QString AppIdentityResolver::iconSource(const QString& bundleId)
{
    if (!icon(bundleId)) return {};
    return QStringLiteral("image://%1/%2").arg(providerId, QString::fromLatin1(QUrl::toPercentEncoding(bundleId)));
}

AppIconProvider::AppIconProvider(AppIdentityResolver* resolver)
    : QQuickImageProvider(QQuickImageProvider::Image)
    , m_resolver(resolver)
{
}

QImage AppIconProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    const QSize wanted = requestedSize.isValid() ? requestedSize : QSize(32, 32);
    QImage image;
    if (m_resolver) {
        if (const auto icon = m_resolver->icon(QUrl::fromPercentEncoding(id.toLatin1())))
            image = icon->pixmap(wanted).toImage();
    }
    if (size) *size = image.size();
    return image;
}

void AppIconProvider::install(QQmlEngine& engine, AppIdentityResolver* resolver)
{
    // The engine owns and deletes its providers; a new section replaces the old one's.
    if (engine.imageProvider(AppIdentityResolver::providerId)) engine.removeImageProvider(AppIdentityResolver::providerId);
    engine.addImageProvider(AppIdentityResolver::providerId, new AppIconProvider(resolver));
}

} // namespace corvel
