#pragma once

#include "ui/AdaptiveColor.h"

#include <QColor>
#include <QString>

#include <optional>

namespace corvel::FocusRowBadges {

// The now badge's text from a detail such as "12분째" (a running duration) or a short phrase.
QString makeNowText(const QString& detail);

// The urgency badge for a raw urgency value; only "urgent" and "important", exactly, have one.
std::optional<QString> urgencyLabel(const QString& rawUrgency);
std::optional<QColor> urgencyColor(const QString& rawUrgency, Appearance appearance);

} // namespace corvel::FocusRowBadges
