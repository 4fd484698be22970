#include "backend/DateHelpers.h"

#include <gtest/gtest.h>

using namespace corvel;

namespace {

QDateTime utcTime(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

std::string show(const std::optional<QDateTime>& t)
{
    return t ? t->toUTC().toString(Qt::ISODateWithMs).toStdString() : std::string("nothing");
}

} // namespace

TEST(DateHelpers, ParseISO8601_StrictTable)
{
    using F = FractionalSeconds;
    const auto base = utcTime(2025, 3, 4, 5, 6, 7);
    struct Case {
        const char* text;
        F rule;
        std::optional<QDateTime> expected;
    } cases[] = {
        { "2025-03-04T05:06:07.089Z", F::Optional, base.addMSecs(89) },
        { "2025-03-04T05:06:07.089Z", F::Required, base.addMSecs(89) },
        { "2025-03-04T05:06:07.089Z", F::Forbidden, std::nullopt },
        { "2025-03-04T05:06:07Z", F::Optional, base },
        { "2025-03-04T05:06:07Z", F::Forbidden, base },
        { "2025-03-04T05:06:07Z", F::Required, std::nullopt },
        { "2025-03-04T14:06:07.500+09:00", F::Required, base.addMSecs(500) },
        { "2025-03-03T23:36:07-05:30", F::Optional, base },
        { "2025-03-04T05:06:07.1Z", F::Optional, base.addMSecs(100) },
        { "2025-03-04T05:06:07.123456+00:00", F::Optional, base.addMSecs(123) }, // dropped, not rounded
        { "2025-03-04T05:06:07.999999Z", F::Optional, base.addMSecs(999) },
        { "2025-03-04", F::Optional, std::nullopt },
        { "2025-03-04T05:06:07", F::Optional, std::nullopt }, // no zone
        { "2025-03-04T05:06:07.Z", F::Optional, std::nullopt },
        { "2025-03-04 05:06:07Z", F::Optional, std::nullopt },
        { "2025-03-04t05:06:07Z", F::Optional, std::nullopt },
        { " 2025-03-04T05:06:07Z", F::Optional, std::nullopt },
        { "2025-03-04T05:06:07Z ", F::Optional, std::nullopt },
        { "2025-03-04T05:06:07+0900", F::Optional, std::nullopt },
        { "2025-03-04T05:06:07+09", F::Optional, std::nullopt },
        { "2025-03-04T05:06:07+24:00", F::Optional, std::nullopt },
        { "2025-3-4T05:06:07Z", F::Optional, std::nullopt },
        { "2025-02-29T05:06:07Z", F::Optional, std::nullopt }, // not a leap year
        { "2024-02-29T05:06:07Z", F::Optional, utcTime(2024, 2, 29, 5, 6, 7) },
        { "2025-03-04T24:00:00Z", F::Optional, std::nullopt },
        { "2025-03-04T23:59:60Z", F::Optional, std::nullopt },
        { "0000-01-01T00:00:00Z", F::Optional, std::nullopt },
        { "２０２５-03-04T05:06:07Z", F::Optional, std::nullopt }, // full-width digits
        { "", F::Optional, std::nullopt },
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const auto got = parseISO8601(text, c.rule);
        EXPECT_EQ(show(got), show(c.expected)) << c.text << " rule " << int(c.rule);
        if (got) {
            EXPECT_EQ(got->timeSpec(), Qt::UTC) << c.text;
        }
    }
}

TEST(DateHelpers, ParseBackendTimestamp_TrimsFractionThenFallsBackToPlain)
{
    const auto base = utcTime(2025, 3, 4, 5, 6, 7);
    EXPECT_EQ(parseBackendTimestamp(QStringLiteral("2025-03-04T05:06:07.123456+00:00")), base.addMSecs(123));
    EXPECT_EQ(parseBackendTimestamp(QStringLiteral("2025-03-04T14:06:07.500+09:00")), base.addMSecs(500));
    EXPECT_EQ(parseBackendTimestamp(QStringLiteral("2025-03-04T05:06:07Z")), base);
    EXPECT_FALSE(isoFractionalFormatter().parse(u"2025-03-04T05:06:07Z"));
    EXPECT_EQ(isoPlainFormatter().parse(u"2025-03-04T05:06:07Z"), base);
    EXPECT_EQ(parseBackendTimestamp(QStringLiteral("2025-03-04")), std::nullopt);
    EXPECT_EQ(parseBackendTimestamp(QStringLiteral("not a date")), std::nullopt);
}

TEST(DateHelpers, TrimFractionalSeconds_KeepsAtMostThreeDigits)
{
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        { "2025-03-04T05:06:07.123456+00:00", "2025-03-04T05:06:07.123+00:00" },
        { "2025-03-04T05:06:07.1Z", "2025-03-04T05:06:07.1Z" },
        { "2025-03-04T05:06:07.123Z", "2025-03-04T05:06:07.123Z" },
        { "2025-03-04T05:06:07Z", "2025-03-04T05:06:07Z" },
        { "2025-03-04T05:06:07.Z", "2025-03-04T05:06:07.Z" },
        { "2025-03-04T05:06:07.1234", "2025-03-04T05:06:07.123" },
        { "a.b.123456", "a.b.123456" }, // only the first "." counts
        { "x.12٣٤5z", "x.12٣z" }, // any numeric character, not only ASCII digits
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trimFractionalSeconds(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
    }
}

TEST(DateHelpers, BackendTimestampFormatter_WritesUtcWithMilliseconds)
{
    EXPECT_EQ(backendTimestampFormatter().format(utcTime(2025, 3, 4, 5, 6, 7)),
        QStringLiteral("2025-03-04T05:06:07.000Z"));
    EXPECT_EQ(backendTimestampFormatter().format(utcTime(2025, 3, 4, 5, 6, 7, 89)),
        QStringLiteral("2025-03-04T05:06:07.089Z"));
    // An instant held in another zone is still written in UTC.
    const QDateTime seoul(QDate(2025, 3, 5), QTime(0, 30), kstTimeZone());
    EXPECT_EQ(backendTimestampFormatter().format(seoul), QStringLiteral("2025-03-04T15:30:00.000Z"));
    EXPECT_EQ(
        isoPlainFormatter().format(utcTime(2025, 3, 4, 5, 6, 7, 999)), QStringLiteral("2025-03-04T05:06:07Z"));
    EXPECT_EQ(backendTimestampFormatter().format(QDateTime()), QString());

    const QDateTime t = utcTime(2031, 12, 31, 23, 59, 59, 1);
    EXPECT_EQ(parseBackendTimestamp(backendTimestampFormatter().format(t)), t);
}

TEST(DateHelpers, DayKeys_KoreanDayAgainstUtcDay)
{
    const QDateTime t = utcTime(2025, 3, 4, 15, 30, 0);
    EXPECT_EQ(kstDayKeyFormatter().format(t), QStringLiteral("2025-03-05"));
    EXPECT_EQ(dayKeyFormatter().format(t), QStringLiteral("2025-03-04"));
    EXPECT_EQ(kstDayKeyFormatter().format(utcTime(2025, 3, 4, 14, 59, 59)), QStringLiteral("2025-03-04"));
    EXPECT_EQ(kstDayKeyFormatter().format(utcTime(999, 1, 1, 0, 0, 0)), QStringLiteral("0999-01-01"));
    EXPECT_EQ(kstMonthDayFormatter().format(utcTime(2025, 6, 29, 15, 0, 0)), QStringLiteral("6월 30일"));
    EXPECT_EQ(kstMonthDayFormatter().format(utcTime(2025, 3, 8, 0, 0, 0)), QStringLiteral("3월 8일"));
}

TEST(DateHelpers, DayKeyParse_IsMidnightOfItsZoneAndStrict)
{
    EXPECT_EQ(dayKeyFormatter().parse(u"2025-03-04"), utcTime(2025, 3, 4, 0, 0, 0));
    EXPECT_EQ(kstDayKeyFormatter().parse(u"2024-03-05"), utcTime(2024, 3, 4, 15, 0, 0));
    for (const char* bad :
        { "05/03/2024", "2025-3-4", "2025-03-04T00:00:00Z", "2025-02-30", "2025-03-0x", "", "2025-03-04 " }) {
        EXPECT_EQ(dayKeyFormatter().parse(QString::fromUtf8(bad)), std::nullopt) << bad;
    }
    // Written in Korean time and read back as a UTC date, a day keeps its Korean calendar day.
    const QDateTime evening = utcTime(2025, 6, 29, 20, 0, 0); // 30 June, 05:00 in Korea
    const auto back = dayKeyFormatter().parse(kstDayKeyFormatter().format(evening));
    ASSERT_TRUE(back);
    EXPECT_EQ(kstDayKeyFormatter().format(*back), QStringLiteral("2025-06-30"));
}

TEST(DateHelpers, PatternFormatter_KoreanNamesAndClock)
{
    const QDateTime t = utcTime(2026, 12, 12, 20, 0, 0); // Sunday 13 December, 05:00 in Korea
    EXPECT_EQ(kstDateFormatter(QStringLiteral("ko_KR"), QStringLiteral("M월 d일 EEEE")).format(t),
        QStringLiteral("12월 13일 일요일"));
    EXPECT_EQ(kstDateFormatter(QStringLiteral("ko_KR"), QStringLiteral("M월 d일 (E)")).format(t),
        QStringLiteral("12월 13일 (일)"));
    EXPECT_EQ(kstDateFormatter(QStringLiteral("ko_KR"), QStringLiteral("M월 d일 a h:mm"))
                  .format(utcTime(2026, 3, 5, 5, 30, 0)),
        QStringLiteral("3월 5일 오후 2:30"));
    EXPECT_EQ(
        kstDateFormatter(QStringLiteral("ko_KR"), QStringLiteral("a h:mm")).format(utcTime(2026, 3, 5, 3, 5, 0)),
        QStringLiteral("오후 12:05"));
    EXPECT_EQ(kstDateFormatter(QStringLiteral("en_US_POSIX"), QStringLiteral("HH:mm:ss.SSS 'at' yy''"))
                  .format(utcTime(2026, 3, 5, 15, 4, 5, 7)),
        QStringLiteral("00:04:05.007 at 26'"));
    // Without a zone of its own the formatter follows the system zone of the moment.
    const QDateTime localNoon(QDate(2026, 3, 3), QTime(12, 0), Qt::LocalTime);
    EXPECT_EQ(monthDayWeekdayFormatter().format(localNoon), QStringLiteral("3월 3일 (화)"));
}

TEST(DateHelpers, CalendarDaysBetweenKST_CountsKoreanMidnights)
{
    const QDateTime before = utcTime(2025, 3, 4, 14, 59, 0); // 23:59 in Korea
    const QDateTime after = utcTime(2025, 3, 4, 15, 1, 0); // 00:01 the next Korean day
    EXPECT_EQ(calendarDaysBetweenKST(before, after), 1);
    EXPECT_EQ(calendarDaysBetweenKST(after, before), -1);
    EXPECT_EQ(calendarDaysBetweenKST(before, before), 0);
    EXPECT_EQ(calendarDaysBetweenKST(utcTime(2025, 3, 4, 15, 0, 0), utcTime(2025, 3, 5, 14, 59, 59)), 0);
    EXPECT_EQ(calendarDaysBetweenKST(utcTime(2024, 12, 31, 15, 0, 0), utcTime(2025, 12, 31, 15, 0, 0)), 365);
    EXPECT_EQ(calendarDaysBetweenKST(QDateTime(), before), 0);
}

TEST(DateHelpers, FormatKoreanDuration_Table)
{
    struct Case {
        qint64 minutes;
        const char* text;
    } cases[] = {
        { -5, "0분" },
        { 0, "0분" },
        { 1, "1분" },
        { 59, "59분" },
        { 60, "1시간" },
        { 61, "1시간 1분" },
        { 125, "2시간 5분" },
        { 1440, "24시간" },
        { 100'000, "1666시간 40분" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatKoreanDuration(c.minutes), QString::fromUtf8(c.text)) << c.minutes;
        EXPECT_EQ(formatDurationText(c.minutes), QString::fromUtf8(c.text)) << c.minutes;
    }
}
