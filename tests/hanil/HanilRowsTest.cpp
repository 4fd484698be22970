#include "hanil/Hanil.h"
#include "hanil/HanilDay.h"
#include "hanil/HanilMinuteRow.h"
#include "hanil/HanilRows.h"
#include "hanil/HanilSuggestion.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <functional>

#include <gtest/gtest.h>

using namespace corvel;

namespace {

const QString uuidText = QStringLiteral("3f2504e0-4f89-11d3-9a0c-0305e82c3301");

QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

QJsonObject hanilRow(QJsonObject changes = {}, const QString& without = {})
{
    QJsonObject o { { "id", uuidText }, { "name", "보고서" }, { "kind", "work" },
                    { "status", "active" }, { "total_minutes", 30 } };
    for (auto it = changes.begin(); it != changes.end(); ++it) o.insert(it.key(), it.value());
    o.remove(without);
    return o;
}

std::optional<Hanil> mapHanil(const QJsonObject& o)
{
    const auto row = HanilRow::fromJson(o);
    if (!row) ADD_FAILURE() << "row did not decode";
    return row ? Hanil::fromRow(*row) : std::nullopt;
}

} // namespace

TEST(HanilRows, StrictDecodingFailsOnMissingNullOrWrongKinds)
{
    const struct {
        const char* what;
        QJsonObject row;
    } bad[] = {
        { "no name", hanilRow({}, "name") },
        { "null kind", hanilRow({ { "kind", QJsonValue::Null } }) },
        { "minutes as text", hanilRow({ { "total_minutes", "30" } }) },
        { "cues not an array", hanilRow({ { "cues", "a" } }) },
        { "a cue that is no text", hanilRow({ { "cues", QJsonArray { "a", 1 } } }) },
        { "summary a number", hanilRow({ { "summary", 3 } }) },
    };
    for (const auto& c : bad) EXPECT_FALSE(HanilRow::fromJson(c.row)) << c.what;
    EXPECT_TRUE(HanilRow::fromJson(hanilRow({ { "user_id", uuidText }, { "cues", QJsonValue::Null } })));

    EXPECT_FALSE(HanilMinuteRow::fromJson(json(R"({"hanil_id":"a","day":"2024-03-05","hour":9.5,"minutes":3})")));
    EXPECT_FALSE(HanilMinuteRow::fromJson(json(R"({"hanil_id":"a","day":"2024-03-05","hour":9,"minutes":"12"})")));
    EXPECT_EQ(HanilMinuteRow::fromJson(json(R"({"hanil_id":"a","day":"2024-03-05","hour":9,"minutes":12})")),
              (HanilMinuteRow { QStringLiteral("a"), QStringLiteral("2024-03-05"), 9, 12.0 }));

    // A bad nested object fails the day row.
    EXPECT_FALSE(HanilDayRow::fromJson(json(
        R"({"day":"2024-03-05","work_minutes":1,"rest_minutes":2,"hours":[{"hour":9,"away":0,"active":1,"level":1.5}]})")));
    EXPECT_FALSE(HanilDayRow::fromJson(json(
        R"({"day":"2024-03-05","work_minutes":1,"rest_minutes":2,"calendar":[{"title":"x","start":"9:00","end":"10:00"}]})")));
}

TEST(HanilRows, EpisodeMappingFallsBackFieldByField)
{
    const struct {
        const char* what;
        QJsonObject changes;
        std::function<bool(const Hanil&)> holds;
    } cases[] = {
        { "archived status is active", { { "status", "archived" } }, [](const Hanil& h) { return h.status == HanilStatus::Active; } },
        { "done status", { { "status", "done" } }, [](const Hanil& h) { return h.status == HanilStatus::Done; } },
        { "kind is case-sensitive", { { "kind", "Work" } }, [](const Hanil& h) { return h.kind == HanilKind::Unclear; } },
        { "break kind", { { "kind", "break" } }, [](const Hanil& h) { return h.kind == HanilKind::Break; } },
        { "blank summary is absent", { { "summary", " \n\t " } }, [](const Hanil& h) { return !h.summary; } },
        { "summary trimmed", { { "summary", " Deep work\n" } },
          [](const Hanil& h) { return h.summary == QStringLiteral("Deep work"); } },
        { "name kept as it comes", { { "name", " x " } }, [](const Hanil& h) { return h.name == QStringLiteral(" x "); } },
        { "empty project id", { { "project_id", "" } }, [](const Hanil& h) { return !h.projectId; } },
        { "project id abc", { { "project_id", "abc" } }, [](const Hanil& h) { return !h.projectId; } },
        { "lower-case project id", { { "project_id", uuidText } },
          [](const Hanil& h) { return h.projectId == QUuid(uuidText); } },
        { "absent cues are empty", {}, [](const Hanil& h) { return h.cues.isEmpty() && h.locked.isEmpty(); } },
        { "cues keep repeats and blanks", { { "cues", QJsonArray { "a", "a", "" } } },
          [](const Hanil& h) { return h.cues == QStringList { "a", "a", "" }; } },
        { "unreadable day is absent", { { "first_day", "03/05" }, { "last_day", "2024-03-05" } },
          [](const Hanil& h) {
              return !h.firstDay && h.lastDay == QDateTime(QDate(2024, 3, 4), QTime(15, 0), Qt::UTC);
          } },
    };
    for (const auto& c : cases) {
        const auto hanil = mapHanil(hanilRow(c.changes));
        ASSERT_TRUE(hanil) << c.what;
        EXPECT_TRUE(c.holds(*hanil)) << c.what;
    }
    EXPECT_FALSE(mapHanil(hanilRow({ { "id", "not-a-uuid" } })));
}

TEST(HanilRows, DayMappingNeedsItsDayAndKeepsTopAbsentApartFromEmpty)
{
    auto day = [](const char* text) {
        const auto row = HanilDayRow::fromJson(QJsonDocument::fromJson(QByteArray(text)).object());
        EXPECT_TRUE(row) << text;
        return row ? HanilDay::fromRow(*row) : std::nullopt;
    };
    EXPECT_FALSE(day(R"({"day":"","work_minutes":0,"rest_minutes":0})"));

    const auto d = day(R"({"day":"2024-03-05","work_minutes":90.5,"rest_minutes":10,"best_hour":31,
        "verdict":" 좋았어요 ",
        "hours":[{"hour":9,"away":5,"active":40,"level":3},
                 {"hour":10,"away":0,"active":60,"level":5,"top":[]},
                 {"hour":11,"away":0,"active":60,"level":5,"top":[{"hanil_id":"a","minutes":30},{"minutes":30}]}]})");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->day, QDateTime(QDate(2024, 3, 4), QTime(15, 0), Qt::UTC));
    ASSERT_EQ(d->hours.size(), 3);
    EXPECT_EQ(d->hours[0].top, std::nullopt);
    EXPECT_EQ(d->hours[1].top, QList<HanilHourTop>());
    EXPECT_EQ(d->hours[2].top, (QList<HanilHourTop> { { QStringLiteral("a"), 30 }, { std::nullopt, 30 } }));
    EXPECT_TRUE(d->allocation.isEmpty());
    EXPECT_TRUE(d->calendar.isEmpty());
    EXPECT_EQ(d->verdict, QStringLiteral(" 좋았어요 "));
    EXPECT_EQ(d->bestHour, 31);
    EXPECT_EQ(d->workMinutes, 90.5);
}

TEST(HanilRows, SuggestionMappingDropsBadIdsButKeepsADaylessSuggestion)
{
    auto suggestion = [](QJsonObject changes) {
        QJsonObject o { { "id", uuidText }, { "kind", "todo" }, { "title", "정리" },
                        { "minutes", 12 }, { "day", "2024-03-05" }, { "status", "open" } };
        for (auto it = changes.begin(); it != changes.end(); ++it) o.insert(it.key(), it.value());
        const auto row = HanilSuggestionRow::fromJson(o);
        EXPECT_TRUE(row);
        return row ? HanilSuggestion::fromRow(*row) : std::nullopt;
    };
    const auto ids = suggestion({ { "hanil_ids", QJsonArray { "x", uuidText } } });
    ASSERT_TRUE(ids);
    EXPECT_EQ(ids->hanilIds, QList<QUuid> { QUuid(uuidText) });

    const auto noDay = suggestion({ { "day", "soon" } });
    ASSERT_TRUE(noDay);
    EXPECT_EQ(noDay->day, std::nullopt);

    const auto odd = suggestion({ { "status", "done" }, { "kind", "Project" }, { "project_id", "abc" } });
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->status, HanilSuggestionStatus::Open);
    EXPECT_EQ(odd->kind, HanilSuggestionKind::Todo);
    EXPECT_EQ(odd->projectId, std::nullopt);

    const auto project = suggestion({ { "status", "folded" }, { "kind", "project" } });
    ASSERT_TRUE(project);
    EXPECT_EQ(project->status, HanilSuggestionStatus::Folded);
    EXPECT_EQ(project->kind, HanilSuggestionKind::Project);

    EXPECT_FALSE(suggestion({ { "id", "x" } }));
}
