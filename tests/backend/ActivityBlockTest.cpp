#include "backend/ActivityBlock.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace corvel;

namespace {

QJsonObject parse(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

ActivityBlock fullBlock()
{
    ActivityBlock block;
    block.id = QUuid::createUuid();
    block.userId = QUuid::createUuid();
    block.startedAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0, 0, 125), Qt::UTC);
    block.endedAt = block.startedAt.addSecs(90);
    block.appName = QStringLiteral("Safari");
    block.windowTitle = QStringLiteral("문서 | Docs");
    block.url = QStringLiteral("https://example.com");
    block.ocrSummary = QStringLiteral("line");
    block.projectId = QUuid::createUuid();
    block.createdAt = block.endedAt;
    block.workContext = QStringLiteral("claude:/home/me/app");
    return block;
}

} // namespace

TEST(ActivityBlockJson, WritesOnlyPresentMembers_AndReadsBackTheTwelveKeyFields)
{
    ActivityBlock bare = fullBlock();
    bare.userId.reset();
    bare.windowTitle.reset();
    bare.url.reset();
    bare.ocrSummary.reset();
    bare.projectId.reset();
    bare.createdAt.reset();
    bare.workContext.reset();
    QStringList keys = bare.toJson().keys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"app_name", "ended_at", "id", "source", "started_at"}));

    ActivityBlock full = fullBlock();
    const QJsonObject json = full.toJson();
    EXPECT_EQ(json.size(), 12);
    EXPECT_EQ(json.value("id").toString(), full.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(json.value("started_at").toString(), QStringLiteral("2026-03-01T09:00:00.125Z"));
    EXPECT_EQ(ActivityBlock::fromJson(json), full);

    // Fields outside the JSON form are neither written nor read back.
    full.activitySummary = QStringLiteral("코딩");
    full.activityConfidence = 0.8;
    full.pinned = true;
    full.deviceId = QStringLiteral("mac-0123456789abcdef");
    full.inputMinutes = QList<qint64>{1, 2};
    EXPECT_EQ(full.toJson().size(), 12);
    const std::optional<ActivityBlock> back = ActivityBlock::fromJson(full.toJson());
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->activitySummary || back->activityConfidence || back->deviceId || back->inputMinutes);
    EXPECT_FALSE(back->pinned);
}

TEST(ActivityBlockJson, Read_RequiresFiveKeys_NullsAreNone_ExtrasIgnored)
{
    const char* base = R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e","started_at":"2026-03-01T09:00:00Z",
        "ended_at":"2026-03-01T09:01:00.500Z","app_name":"Xcode","source":"mac"%1})";
    auto with = [&](const char* extra) {
        return ActivityBlock::fromJson(parse(QString::fromLatin1(base).arg(QLatin1String(extra)).toUtf8()));
    };

    const std::optional<ActivityBlock> plain = with(R"(,"user_id":null,"device_id":"mac-1","pinned":true)");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->id, QUuid::fromString(QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E")));
    EXPECT_FALSE(plain->userId);
    EXPECT_FALSE(plain->deviceId);
    EXPECT_FALSE(plain->pinned);
    EXPECT_EQ(plain->endedAt, QDateTime(QDate(2026, 3, 1), QTime(9, 1, 0, 500), Qt::UTC));

    EXPECT_FALSE(ActivityBlock::fromJson(parse(R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e",
        "started_at":"2026-03-01T09:00:00Z","ended_at":"2026-03-01T09:01:00Z","app_name":"Xcode"})")));
    EXPECT_FALSE(with(R"(,"project_id":"not-a-uuid")"));
    EXPECT_FALSE(with(R"(,"window_title":3)"));
    EXPECT_FALSE(ActivityBlock::fromJson(parse(R"({"id":"x","started_at":"2026-03-01T09:00:00Z",
        "ended_at":"2026-03-01T09:01:00Z","app_name":"Xcode","source":"mac"})")));
}
