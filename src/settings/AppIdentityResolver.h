#pragma once

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QQuickImageProvider>
#include <QString>

#include <optional>

namespace corvel {

class DesktopEntryIndex;

// Names and icons of applications by their desktop-entry id, cached once found. A miss is not
// cached: the next call asks the index again (the application may have been installed since).
// Main thread.
class AppIdentityResolver : public QObject {
    Q_OBJECT
public:
    explicit AppIdentityResolver(DesktopEntryIndex& index, QObject* parent = nullptr);

    // The entry's Korean name, else its Name; none for an id no shown entry has.
    std::optional<QString> displayName(const QString& bundleId);
    // The entry's Icon: a theme name or a file; none when the entry or its icon is missing.
    std::optional<QIcon> icon(const QString& bundleId);

    // The address an Image shows the icon through (AppIconProvider), empty when there is none.
    QString iconSource(const QString& bundleId);

    static inline const QString providerId = QStringLiteral("appicon");

private:
    DesktopEntryIndex& m_index;
    QHash<QString, QString> m_names;
    QHash<QString, QIcon> m_icons;
};

// "image://appicon/<id>" for QML, drawn from the resolver it was given; an empty image once the
// resolver is gone. Requests come on the GUI thread (Images load it synchronously).
class AppIconProvider final : public QQuickImageProvider {
public:
    explicit AppIconProvider(AppIdentityResolver* resolver);
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // Makes `resolver` the one the engine's provider draws from, adding the provider when the
    // engine has none yet.
    static void install(QQmlEngine& engine, AppIdentityResolver* resolver);

private:
    QPointer<AppIdentityResolver> m_resolver;
};

} // namespace corvel
