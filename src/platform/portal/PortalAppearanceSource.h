#pragma once

#include "platform/AppearanceSource.h"

#include <QDBusConnection>
#include <QDBusVariant>

#include <optional>

namespace corvel {

// The desktop's colour-scheme preference from the XDG desktop portal
// (org.freedesktop.appearance color-scheme: 1 dark, 2 light, 0 none); without a portal or a
// preference, the application palette decides (a dark window colour means dark).
class PortalAppearanceSource final : public AppearanceSource {
    Q_OBJECT
public:
    explicit PortalAppearanceSource(QDBusConnection bus = QDBusConnection::sessionBus(),
                                    QObject* parent = nullptr);

    Appearance appearance() const override;

    // The portal's colour-scheme value read as an appearance; none for "no preference" or an
    // unknown value.
    static std::optional<Appearance> fromColorScheme(uint value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private Q_SLOTS:
    void onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void setPortalValue(std::optional<Appearance> value);
    Appearance paletteAppearance() const;

    std::optional<Appearance> m_portal;
    bool m_changedSinceRead = false;
    Appearance m_last;
};

} // namespace corvel
