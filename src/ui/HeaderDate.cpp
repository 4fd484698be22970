#include "ui/HeaderDate.h"

#include <QLocale>
#include <QTimeZone>

namespace corvel {

QString headerDateText(const QDateTime& instant)
{
    static const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
    static const QTimeZone kst = QTimeZone(9 * 3600);
    return korean.toString(instant.toTimeZone(kst), QStringLiteral("M월 d일 dddd"));
}

} // namespace corvel
