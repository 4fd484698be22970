#include "core/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace corvel;

namespace {

struct DefaultsFile {
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("defaults.json")); }
};

} // namespace

TEST(UserDefaults, TypedValues_RoundTripThroughTheFile)
{
    DefaultsFile f;
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1'767'225'600'123, Qt::UTC);
    {
        UserDefaults d(f.path());
        d.setBool(QStringLiteral("b"), true);
        d.setInteger(QStringLiteral("i"), 9'007'199'254'740'993LL); // beyond double precision
        d.setDouble(QStringLiteral("x"), 2.5);
        d.setText(QStringLiteral("t"), QStringLiteral("한국어 텍스트"));
        d.setDate(QStringLiteral("d"), when);
        d.setTextList(QStringLiteral("l"), {QStringLiteral("a"), QStringLiteral("나")});
        d.setDictionary(QStringLiteral("m"), {{QStringLiteral("k"), 1}});
    }
    UserDefaults d(f.path());
    EXPECT_EQ(d.boolValue(QStringLiteral("b")), true);
    EXPECT_EQ(d.integer(QStringLiteral("i")), 9'007'199'254'740'993LL);
    EXPECT_EQ(d.doubleValue(QStringLiteral("x")), 2.5);
    EXPECT_EQ(d.text(QStringLiteral("t")), QStringLiteral("한국어 텍스트"));
    EXPECT_EQ(d.date(QStringLiteral("d")), when);
    EXPECT_EQ(d.textList(QStringLiteral("l")), (QStringList{QStringLiteral("a"), QStringLiteral("나")}));
    EXPECT_EQ(d.dictionary(QStringLiteral("m"))->value(QStringLiteral("k")).toInt(), 1);
    EXPECT_TRUE(d.corruptBackupPath().isEmpty());
}

TEST(UserDefaults, Reads_TellAbsentFromAnotherType)
{
    UserDefaults d;
    d.setText(QStringLiteral("k"), QStringLiteral("2026-01-01"));
    EXPECT_EQ(d.kind(QStringLiteral("k")), UserDefaults::Kind::Text);
    EXPECT_EQ(d.kind(QStringLiteral("missing")), UserDefaults::Kind::Absent);
    EXPECT_FALSE(d.date(QStringLiteral("k")).has_value());
    EXPECT_FALSE(d.textList(QStringLiteral("k")).has_value());
    EXPECT_FALSE(d.boolValue(QStringLiteral("missing")).has_value());

    d.setInteger(QStringLiteral("n"), 3);
    EXPECT_EQ(d.doubleValue(QStringLiteral("n")), 3.0);
    EXPECT_FALSE(d.text(QStringLiteral("n")).has_value());

    d.remove(QStringLiteral("k"));
    EXPECT_FALSE(d.contains(QStringLiteral("k")));
}

TEST(UserDefaults, CorruptFile_ReadsAsEmptyAndIsKeptAside)
{
    for (const QByteArray& garbage : {QByteArray("{not json"), QByteArray("[1,2]"),
                                      QByteArray(R"({"k":{"t":"date","v":"yesterday"}})"),
                                      QByteArray(R"({"k":{"t":"alien","v":1}})")}) {
        DefaultsFile f;
        QFile file(f.path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(garbage);
        file.close();

        UserDefaults d(f.path());
        EXPECT_TRUE(d.keys().isEmpty()) << garbage.constData();
        ASSERT_FALSE(d.corruptBackupPath().isEmpty());
        QFile kept(d.corruptBackupPath());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), garbage);

        d.setBool(QStringLiteral("after"), true);
        EXPECT_EQ(UserDefaults(f.path()).boolValue(QStringLiteral("after")), true);
    }
}

TEST(UserDefaults, Changed_EmittedOnlyOnARealChange)
{
    UserDefaults d;
    int changes = 0;
    QObject::connect(&d, &UserDefaults::changed, [&](const QString&) { ++changes; });
    d.setText(QStringLiteral("k"), QStringLiteral("a"));
    d.setText(QStringLiteral("k"), QStringLiteral("a"));
    d.setText(QStringLiteral("k"), QStringLiteral("b"));
    d.remove(QStringLiteral("absent"));
    EXPECT_EQ(changes, 2);
}

// Whatever a caller stores, the file it leaves reads back: one odd value must not make the next
// start throw every other setting away as a corrupt file.
TEST(UserDefaults, OddValues_ReadBackWithoutLosingTheOthers)
{
    DefaultsFile f;
    {
        UserDefaults d(f.path());
        d.setText(QStringLiteral("focus.deviceId.fallback"), QStringLiteral("mac-0123456789abcdef"));
        d.setDouble(QStringLiteral("nan"), std::nan(""));
        d.setDouble(QStringLiteral("up"), std::numeric_limits<double>::infinity());
        d.setDouble(QStringLiteral("down"), -std::numeric_limits<double>::infinity());
        d.setDate(QStringLiteral("never"), QDateTime());
    }
    UserDefaults d(f.path());
    EXPECT_TRUE(d.corruptBackupPath().isEmpty());
    EXPECT_EQ(d.text(QStringLiteral("focus.deviceId.fallback")), QStringLiteral("mac-0123456789abcdef"));
    ASSERT_TRUE(d.doubleValue(QStringLiteral("nan")));
    EXPECT_TRUE(std::isnan(*d.doubleValue(QStringLiteral("nan"))));
    EXPECT_EQ(d.doubleValue(QStringLiteral("up")), std::numeric_limits<double>::infinity());
    EXPECT_EQ(d.doubleValue(QStringLiteral("down")), -std::numeric_limits<double>::infinity());
    ASSERT_EQ(d.kind(QStringLiteral("never")), UserDefaults::Kind::Date);
    EXPECT_FALSE(d.date(QStringLiteral("never"))->isValid());
}
