#include "widget/exchange/WidgetRequest.h"
#include "widget/exchange/WidgetSnapshot.h"

#include "WidgetFolderFixture.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace corvel;

namespace {

const QUuid idA = QUuid::fromString(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));
const QUuid idB = QUuid::fromString(QStringLiteral("7c9e6679-7425-40de-944b-e07fc1f90ae7"));

QDateTime at(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(std::llround(seconds * 1000.0), Qt::UTC);
}

WidgetSnapshot fullSnapshot()
{
    WidgetSnapshot s;
    s.generatedAt = at(1'767'225'600.25);
    s.isSignedIn = true;
    s.focusLoaded = true;
    s.focus = {{idA, QStringLiteral("보고서 쓰기"), QStringLiteral("urgent")}, {idB, QStringLiteral("메일"), std::nullopt}};
    s.focusTotal = 14;
    s.nowTodoId = idA;
    s.isPaused = false;
    s.totalMinutes = 125;
    s.topProjects = {{QStringLiteral("프로젝트 A"), 110, QStringLiteral("#4F7CFF")}};
    s.now = WidgetSnapshot::Now{QStringLiteral("지금 하는 일"), QStringLiteral("앱 · A"), QStringLiteral("#4F7CFF"), at(1.001)};
    s.notice = QStringLiteral("완료하지 못했어요");
    s.noticeUntil = at(1'767'225'660);
    return s;
}

QJsonObject objectOf(const QByteArray& bytes)
{
    return QJsonDocument::fromJson(bytes).object();
}

} // namespace

TEST(WidgetRecords, Snapshot_RoundTripsWithAndWithoutOptionals_FractionsSurvive)
{
    const WidgetSnapshot full = fullSnapshot();
    const QByteArray bytes = full.toBytes();
    EXPECT_FALSE(bytes.contains('\n')) << "compact";
    EXPECT_EQ(WidgetSnapshot::fromBytes(bytes), full);
    EXPECT_EQ(WidgetSnapshot::fromBytes(bytes)->generatedAt.toMSecsSinceEpoch() % 1000, 250);
    EXPECT_EQ(WidgetSnapshot::fromBytes(bytes)->now->startedAt.toMSecsSinceEpoch(), 1001);

    WidgetSnapshot bare = full;
    bare.nowTodoId.reset();
    bare.now.reset();
    bare.notice.reset();
    bare.noticeUntil.reset();
    const QJsonObject o = objectOf(bare.toBytes());
    for (const char* key : {"nowTodoId", "now", "notice", "noticeUntil"})
        EXPECT_FALSE(o.contains(QLatin1String(key))) << key;
    EXPECT_EQ(WidgetSnapshot::fromBytes(bare.toBytes()), bare);

    // No urgency: no key at all, never null.
    const QJsonObject second = o.value(QStringLiteral("focus")).toArray().at(1).toObject();
    EXPECT_FALSE(second.contains(QStringLiteral("urgency")));
    EXPECT_EQ(second.value(QStringLiteral("id")).toString(), QStringLiteral("7C9E6679-7425-40DE-944B-E07FC1F90AE7"));
}

TEST(WidgetRecords, Request_RoundTripsWithAllFiveKeys)
{
    const WidgetRequest r{idA, idB, at(0.25), 3, WidgetRequestAction::moveDown};
    const QJsonObject o = objectOf(r.toBytes());
    EXPECT_EQ(o.size(), 5);
    EXPECT_EQ(o.value(QStringLiteral("action")).toString(), QStringLiteral("moveDown"));
    EXPECT_EQ(o.value(QStringLiteral("createdAt")).toDouble(), 0.25);
    EXPECT_EQ(WidgetRequest::fromBytes(r.toBytes()), r);
    EXPECT_EQ(r.fileName(), QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E.json"));
}

TEST(WidgetRecords, Request_AttemptsUseTheFull64BitRange_AndSaturate)
{
    WidgetRequest r{idA, idB, at(1), std::numeric_limits<qint64>::max() - 1, WidgetRequestAction::complete};
    r = r.withOneMoreAttempt();
    EXPECT_EQ(r.attempts, std::numeric_limits<qint64>::max());
    EXPECT_EQ(WidgetRequest::fromBytes(r.toBytes()), r) << "a large count stays readable";
    EXPECT_EQ(r.withOneMoreAttempt().attempts, std::numeric_limits<qint64>::max());
    EXPECT_EQ(WidgetRequest{}.withOneMoreAttempt().attempts, 1);
}

TEST(WidgetRecords, Snapshot_DecodeTable)
{
    const QByteArray good = fullSnapshot().toBytes();
    auto edited = [&](auto edit) {
        QJsonObject o = objectOf(good);
        edit(o);
        return QJsonDocument(o).toJson(QJsonDocument::Compact);
    };
    struct Case {
        const char* what;
        QByteArray bytes;
        bool readable;
    };
    const Case cases[] = {
        {"as written", good, true},
        {"missing required key", edited([](QJsonObject& o) { o.remove(QStringLiteral("isPaused")); }), false},
        {"now without startedAt", edited([](QJsonObject& o) {
             QJsonObject now = o.value(QStringLiteral("now")).toObject();
             now.remove(QStringLiteral("startedAt"));
             o.insert(QStringLiteral("now"), now);
         }), false},
        {"item without title", edited([](QJsonObject& o) {
             QJsonArray focus = o.value(QStringLiteral("focus")).toArray();
             QJsonObject item = focus.at(1).toObject();
             item.remove(QStringLiteral("title"));
             focus.replace(1, item);
             o.insert(QStringLiteral("focus"), focus);
         }), false},
        {"isSignedIn 1", edited([](QJsonObject& o) { o.insert(QStringLiteral("isSignedIn"), 1); }), false},
        {"focusTotal 1.5", edited([](QJsonObject& o) { o.insert(QStringLiteral("focusTotal"), 1.5); }), false},
        {"generatedAt as text", edited([](QJsonObject& o) { o.insert(QStringLiteral("generatedAt"), QStringLiteral("2026-01-01")); }), false},
        {"project minutes as text", edited([](QJsonObject& o) {
             QJsonArray p = o.value(QStringLiteral("topProjects")).toArray();
             QJsonObject first = p.at(0).toObject();
             first.insert(QStringLiteral("minutes"), QStringLiteral("110"));
             p.replace(0, first);
             o.insert(QStringLiteral("topProjects"), p);
         }), false},
        {"null optionals read as absent", edited([](QJsonObject& o) {
             o.insert(QStringLiteral("now"), QJsonValue::Null);
             o.insert(QStringLiteral("notice"), QJsonValue::Null);
         }), true},
        {"lower-case ids", QByteArray(good).replace("0F8FAD5B-D9CB-469F-A165-70867728950E", "0f8fad5b-d9cb-469f-a165-70867728950e"), true},
        {"braced id", QByteArray(good).replace("0F8FAD5B-D9CB-469F-A165-70867728950E", "{0F8FAD5B-D9CB-469F-A165-70867728950E}"), false},
        {"extra keys", edited([](QJsonObject& o) { o.insert(QStringLiteral("version"), 2); }), true},
        {"date out of range", edited([](QJsonObject& o) { o.insert(QStringLiteral("generatedAt"), 1e300); }), false},
        {"date overflowing to infinity", QByteArray(good).replace("\"totalMinutes\":125", "\"totalMinutes\":125,\"noticeUntil\":1e999"), false},
    };
    for (const Case& c : cases) {
        const auto s = WidgetSnapshot::fromBytes(c.bytes);
        EXPECT_EQ(s.has_value(), c.readable) << c.what;
    }
    EXPECT_EQ(WidgetSnapshot::fromBytes(cases[9].bytes), fullSnapshot());
}

TEST(WidgetRecords, Request_DecodeTable_DefaultsAndRejections)
{
    const QByteArray base = R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","todoId":"7c9e6679-7425-40de-944b-e07fc1f90ae7","createdAt":1.5)";
    struct Case {
        const char* tail;
        std::optional<std::pair<qint64, WidgetRequestAction>> read;
    };
    const Case cases[] = {
        {"}", std::pair{0, WidgetRequestAction::complete}},
        {R"(,"action":null,"attempts":null})", std::pair{0, WidgetRequestAction::complete}},
        {R"(,"action":"moveUp","attempts":2})", std::pair{2, WidgetRequestAction::moveUp}},
        {R"(,"action":"skip"})", std::nullopt},
        {R"(,"action":"MoveUp"})", std::nullopt},
        {R"(,"attempts":1.5})", std::nullopt},
        {R"(,"attempts":"1"})", std::nullopt},
        {R"(,"attempts":true})", std::nullopt},
        {R"(,"extra":[1,2]})", std::pair{0, WidgetRequestAction::complete}},
    };
    for (const Case& c : cases) {
        const auto r = WidgetRequest::fromBytes(base + c.tail);
        ASSERT_EQ(r.has_value(), c.read.has_value()) << c.tail;
        if (r) {
            EXPECT_EQ(r->attempts, c.read->first) << c.tail;
            EXPECT_EQ(r->action, c.read->second) << c.tail;
            EXPECT_EQ(r->todoId, idB);
        }
    }
    EXPECT_FALSE(WidgetRequest::fromBytes(R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","todoId":"7C9E6679-7425-40DE-944B-E07FC1F90AE7","createdAt":"1.5"})"));
    EXPECT_FALSE(WidgetRequest::fromBytes(R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","createdAt":1})"));
}

TEST(WidgetRecords, DiffersSignificantly_OnlyForTheSixFieldsThatCount)
{
    const WidgetSnapshot base = fullSnapshot();
    auto changed = [&](auto edit) {
        WidgetSnapshot s = base;
        edit(s);
        return s.differsSignificantly(base);
    };
    // Never counted.
    EXPECT_FALSE(changed([](WidgetSnapshot& s) { s.generatedAt = s.generatedAt.addSecs(60); }));
    EXPECT_FALSE(changed([](WidgetSnapshot& s) { s.nowTodoId = idB; }));
    EXPECT_FALSE(changed([](WidgetSnapshot& s) { s.totalMinutes += 5; }));
    EXPECT_FALSE(changed([](WidgetSnapshot& s) { s.topProjects.clear(); }));
    EXPECT_FALSE(changed([](WidgetSnapshot& s) { s.now.reset(); }));
    EXPECT_FALSE(changed([](WidgetSnapshot& s) { s.noticeUntil.reset(); }));
    // Counted.
    EXPECT_TRUE(changed([](WidgetSnapshot& s) { s.focus.swapItemsAt(0, 1); }));
    EXPECT_TRUE(changed([](WidgetSnapshot& s) { s.focus[1].title += u'!'; }));
    EXPECT_TRUE(changed([](WidgetSnapshot& s) { s.focus[1].urgency = QStringLiteral("important"); }));
    EXPECT_TRUE(changed([](WidgetSnapshot& s) { s.focus.removeLast(); }));
    EXPECT_TRUE(changed([](WidgetSnapshot& s) { s.focusTotal = 15; }));
    EXPECT_TRUE(changed([](WidgetSnapshot& s) { s.focusLoaded = false; }));
    EXPECT_TRUE(changed([](WidgetSnapshot& s) { s.isSignedIn = false; }));
    EXPECT_TRUE(changed([](WidgetSnapshot& s) { s.isPaused = true; }));
    EXPECT_TRUE(changed([](WidgetSnapshot& s) { s.notice.reset(); }));
    EXPECT_TRUE(changed([](WidgetSnapshot& s) { s.notice = QStringLiteral("다른 안내"); }));
}
