#include "ui/FocusRowBadges.h"

namespace corvel::FocusRowBadges {

QString makeNowText(const QString& detail)
{
    if (detail.isEmpty()) return QStringLiteral("하는 중");
    if (detail.endsWith(QStringLiteral("째"))) return QStringLiteral("하는 중 ") + detail;
    return QStringLiteral("하는 중 · ") + detail;
}

std::optional<QString> urgencyLabel(const QString& rawUrgency)
{
    if (rawUrgency == u"urgent") return QStringLiteral("긴급");
    if (rawUrgency == u"important") return QStringLiteral("중요");
    return std::nullopt;
}

std::optional<QColor> urgencyColor(const QString& rawUrgency, Appearance appearance)
{
    const bool dark = appearance == Appearance::Dark;
    if (rawUrgency == u"urgent")
        return dark ? QColor::fromRgbF(1.0f, 0.42f, 0.38f) : QColor::fromRgbF(0.863f, 0.149f, 0.149f);
    if (rawUrgency == u"important")
        return dark ? QColor::fromRgbF(0.984f, 0.749f, 0.141f) : QColor::fromRgbF(0.706f, 0.325f, 0.035f);
    return std::nullopt;
}

} // namespace corvel::FocusRowBadges
