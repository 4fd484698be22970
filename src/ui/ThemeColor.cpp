#include "ui/ThemeColor.h"

#include "platform/portal/PortalAppearanceSource.h"
#include "ui/ColorText.h"
#include "ui/Contrast.h"

#include <algorithm>

namespace corvel {

const AdaptiveColor ThemeColor::accentColor = adaptiveColor(QStringLiteral("#E8B75C"), QStringLiteral("#E8B75C"));
// Text colours are held to 4.5:1 on every surface they are drawn on (tests/ui ContrastTest).
const AdaptiveColor ThemeColor::accentTextColor = adaptiveColor(QStringLiteral("#E8B75C"), QStringLiteral("#7F5F00"));
const AdaptiveColor ThemeColor::accentSoftColor =
    adaptiveColor(QStringLiteral("#E8B75C"), QStringLiteral("#E8B75C"), 0.10, 0.14);
const AdaptiveColor ThemeColor::accentBorderColor =
    adaptiveColor(QStringLiteral("#E8B75C"), QStringLiteral("#B88A00"), 0.28, 0.32);
const AdaptiveColor ThemeColor::controlBorderColor = adaptiveColor(QStringLiteral("#3A3A3E"), QStringLiteral("#C9C9CE"));
const AdaptiveColor ThemeColor::toastBackgroundColor =
    adaptiveColor(QStringLiteral("#242428"), QStringLiteral("#242428"));
const AdaptiveColor ThemeColor::focusGoldColor = adaptiveColor(QStringLiteral("#FFD700"), QStringLiteral("#B88A00"));
const AdaptiveColor ThemeColor::reviewAmberColor = adaptiveColor(QStringLiteral("#F5B042"), QStringLiteral("#8F5208"));
const AdaptiveColor ThemeColor::reviewAmberTintColor =
    adaptiveColor(QStringLiteral("#F5B042"), QStringLiteral("#A8610A"), 0.16, 0.14);
const AdaptiveColor ThemeColor::warningRedColor = adaptiveColor(QStringLiteral("#F87171"), QStringLiteral("#B91C1C"));
// The face of a plain button, and of a filled one while it is disabled.
const AdaptiveColor ThemeColor::controlFillColor = adaptiveColor(QStringLiteral("#3E3E41"), QStringLiteral("#DCDCE0"));
const AdaptiveColor ThemeColor::fieldBackgroundColor = adaptiveColor(QStringLiteral("#232325"), QStringLiteral("#FFFFFF"));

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
    return appearance == Appearance::Dark ? QColor(255, 105, 97) : QColor(196, 0, 15);
}

namespace {

QColor inkAt(Appearance appearance, float light, float dark)
{
    QColor c = ThemeColor::primaryTextColor(appearance);
    c.setAlphaF(appearance == Appearance::Dark ? dark : light);
    return c;
}

} // namespace

QColor ThemeColor::secondaryTextColor(Appearance appearance)
{
    return inkAt(appearance, 0.62f, 0.55f);
}

QColor ThemeColor::tertiaryTextColor(Appearance appearance)
{
    return inkAt(appearance, 0.57f, 0.5f);
}

QColor ThemeColor::disabledTextColor(Appearance appearance)
{
    return inkAt(appearance, 0.58f, 0.58f);
}

QColor ThemeColor::placeholderTextColor(Appearance appearance)
{
    return tertiaryTextColor(appearance);
}

QColor ThemeColor::systemGreenColor(Appearance appearance)
{
    return appearance == Appearance::Dark ? QColor(48, 209, 88) : QColor(24, 112, 48);
}

QColor ThemeColor::legibleColor(const QColor& color, Appearance appearance)
{
    // A little past the darkest light surface (a card's or a chosen row's tint on the window)
    // and the lightest dark one (a raised menu), so the colour reads on every one of them.
    const QColor window = windowBackgroundColor(appearance);
    const bool dark = appearance == Appearance::Dark;
    const QColor surface = composited(withOpacity(primaryTextColor(appearance), dark ? 0.08 : 0.06), window);
    const QColor opaque = composited(color, window);
    if (contrastRatio(opaque, surface) >= 4.5) return color;
    float h = 0, s = 0, l = 0, a = 0;
    opaque.getHslF(&h, &s, &l, &a);
    const float step = dark ? 0.01f : -0.01f;
    QColor c = opaque;
    while (contrastRatio(c, surface) < 4.5 && l > 0.0f && l < 1.0f) {
        l = std::clamp(l + step, 0.0f, 1.0f);
        c = QColor::fromHslF(h, s, l);
    }
    return c;
}

QColor ThemeColor::primaryText() const
{
    return primaryTextColor(appearance());
}

QColor ThemeColor::secondaryText() const
{
    return secondaryTextColor(appearance());
}

QColor ThemeColor::tertiaryText() const
{
    return tertiaryTextColor(appearance());
}

QColor ThemeColor::systemGreen() const
{
    return systemGreenColor(appearance());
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
