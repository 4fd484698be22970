#include "collect/StoredTime.h"

#include <QTimeZone>

#include <cstdio>

namespace corvel {

QString storedTimeText(const QDateTime& time)
{
    const QDateTime utc = time.toUTC();
    const QDate date = utc.date();
    const QTime clock = utc.time();
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", date.year(), date.month(),
                  date.day(), clock.hour(), clock.minute(), clock.second(), clock.msec());
    return QString::fromLatin1(text);
}

std::optional<QDateTime> parseStoredTime(QStringView text)
{
    static constexpr char16_t pattern[] = u"0000-00-00 00:00:00.000";
    constexpr qsizetype length = sizeof pattern / sizeof pattern[0] - 1;
    if (text.size() != length)
        return std::nullopt;
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = text[i].unicode();
        if (pattern[i] == u'0' ? (c < u'0' || c > u'9') : c != pattern[i])
            return std::nullopt;
    }
    auto number = [&](qsizetype from, qsizetype count) {
        int value = 0;
        for (qsizetype i = from; i < from + count; ++i)
            value = value * 10 + (text[i].unicode() - u'0');
        return value;
    };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime clock(number(11, 2), number(14, 2), number(17, 2), number(20, 3));
    if (!date.isValid() || !clock.isValid())
        return std::nullopt;
    return QDateTime(date, clock, Qt::UTC);
}

} // namespace corvel
