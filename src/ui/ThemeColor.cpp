#include "ui/ThemeColor.h"

#include "platform/PortalAppearanceSource.h"
#include "ui/ColorText.h"

namespace corvel {

const AdaptiveColor ThemeColor::accentColor = adaptiveColor(QStringLiteral("#E8B75C"), QStringLiteral("#E8B75C"));
const AdaptiveColor ThemeColor::accentTextColor = adaptiveColor(QStringLiteral("#E8B75C"), QStringLiteral("#B88A00"));
const AdaptiveColor ThemeColor::accentSoftColor =
    adaptiveColor(QStringLiteral("#E8B75C"), QStringLiteral("#E8B75C"), 0.10, 0.14);
const AdaptiveColor ThemeColor::accentBorderColor =
    adaptiveColor(QStringLiteral("#E8B75C"), QStringLiteral("#B88A00"), 0.28, 0.32);
const AdaptiveColor ThemeColor::controlBorderColor = adaptiveColor(QStringLiteral("#3A3A3E"), QStringLiteral("#C9C9CE"));
const AdaptiveColor ThemeColor::toastBackgroundColor =
    adaptiveColor(QStringLiteral("#242428"), QStringLiteral("#242428"));
const AdaptiveColor ThemeColor::focusGoldColor = adaptiveColor(QStringLiteral("#FFD700"), QStringLiteral("#B88A00"));
const AdaptiveColor ThemeColor::reviewAmberColor = adaptiveColor(QStringLiteral("#F5B042"), QStringLiteral("#A8610A"));
const AdaptiveColor ThemeColor::reviewAmberTintColor =
    adaptiveColor(QStringLiteral("#F5B042"), QStringLiteral("#A8610A"), 0.16, 0.14);

ThemeColor::ThemeColor() = default;

ThemeColor& ThemeColor::instance()
{
    static ThemeColor* theme = new ThemeColor; // lives as long as the process
    return *theme;
}

ThemeColor* ThemeColor::create(QQmlEngine*, QJSEngine*)
{
    ThemeColor* theme = &instance();
    QJSEngine::setObjectOwnership(theme, QJSEngine::CppOwnership);
    return theme;
}

AppearanceSource& ThemeColor::source() const
{
    if (m_override) return *m_override;
    if (!m_desktop) {
        m_desktop = new PortalAppearanceSource(QDBusConnection::sessionBus(), const_cast<ThemeColor*>(this));
        connect(m_desktop, &AppearanceSource::changed, this, [this] {
            if (!m_override) Q_EMIT const_cast<ThemeColor*>(this)->appearanceChanged();
        });
    }
    return *m_desktop;
}

void ThemeColor::setAppearanceSource(AppearanceSource* src)
{
    const Appearance before = appearance();
    disconnect(m_connection);
    m_override = src;
    if (src) m_connection = connect(src, &AppearanceSource::changed, this, &ThemeColor::appearanceChanged);
    if (appearance() != before) Q_EMIT appearanceChanged();
}

Appearance ThemeColor::appearance() const
{
    return source().appearance();
}

QColor ThemeColor::primaryTextColor(Appearance appearance)
{
    return appearance == Appearance::Dark ? QColor(Qt::white) : QColor(Qt::black);
}

QColor ThemeColor::windowBackgroundColor(Appearance appearance)
{
    return appearance == Appearance::Dark ? QColor(0x1E, 0x1E, 0x1E) : QColor(0xEC, 0xEC, 0xEC);
}

QColor ThemeColor::systemRedColor(Appearance appearance)
{
    return appearance == Appearance::Dark ? QColor(255, 69, 58) : QColor(255, 59, 48);
}

QColor ThemeColor::primaryText() const
{
    return primaryTextColor(appearance());
}

QColor ThemeColor::secondaryText() const
{
    QColor c = primaryText();
    c.setAlphaF(isDark() ? 0.55f : 0.5f);
    return c;
}

QColor ThemeColor::tertiaryText() const
{
    QColor c = primaryText();
    c.setAlphaF(isDark() ? 0.25f : 0.26f);
    return c;
}

QColor ThemeColor::systemGreen() const
{
    return isDark() ? QColor(48, 209, 88) : QColor(52, 199, 89);
}

QColor ThemeColor::windowBackground() const
{
    return windowBackgroundColor(appearance());
}

QColor ThemeColor::colorFromHex(const QString& hex) const
{
    return corvel::colorFromHex(hex);
}

QColor ThemeColor::projectColor(const QString& hex) const
{
    return corvel::projectColor(hex);
}

QString ThemeColor::projectPaletteHex(const QString& name) const
{
    return corvel::projectPaletteHex(name);
}

} // namespace corvel
