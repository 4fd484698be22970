#include "RunSync.h"
#include "ScopedTimeZone.h"
#include "WidgetFolderFixture.h"

#include "core/Clock.h"
#include "widget/extension/CorvelProvider.h"
#include "widget/extension/HostWidgetActions.h"
#include "widget/extension/WidgetIntents.h"
#include "widget/extension/WidgetKinds.h"
#include "widget/extension/WidgetPlacement.h"
#include "widget/extension/WidgetTimeline.h"
#include "widget/extension/WidgetViewStates.h"

#include <QDir>
#include <QTimeZone>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

class WidgetHostLogic : public WidgetFolderTest {
protected:
    WidgetSnapshot snapshotWith(const QList<WidgetSnapshot::FocusItem>& focus)
    {
        WidgetSnapshot s;
        s.generatedAt = clock.now();
        s.isSignedIn = true;
        s.focusLoaded = true;
        s.focus = focus;
        s.focusTotal = focus.size();
        return s;
    }

    WidgetRequest written(WidgetRequestAction action, const QUuid& todoId, qint64 attempts = 0)
    {
        clock.advance(1);
        WidgetRequest r{QUuid::createUuid(), todoId, clock.now(), attempts, action};
        EXPECT_TRUE(files().writeRequest(r).ok());
        return r;
    }

    QList<WidgetRequest> onDisk() { return [&] {
        QList<WidgetRequest> out;
        for (const auto& l : files().listRequests().requests) out << l.request;
        return out;
    }(); }

    static QList<QUuid> ids(const QList<WidgetSnapshot::FocusItem>& items)
    {
        QList<QUuid> out;
        for (const auto& i : items) out << i.id;
        return out;
    }

    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(1, 15, 30), Qt::UTC)};
    const WidgetSnapshot::FocusItem a{QUuid::createUuid(), QStringLiteral("A"), std::nullopt};
    const WidgetSnapshot::FocusItem b{QUuid::createUuid(), QStringLiteral("B"), std::nullopt};
    const WidgetSnapshot::FocusItem c{QUuid::createUuid(), QStringLiteral("C"), std::nullopt};
};

} // namespace

TEST_F(WidgetHostLogic, Timeline_SixtyEntriesOnWholeLocalMinutes)
{
    ScopedTimeZone zone("Asia/Kolkata"); // +5:30: whole minutes, but not whole hours
    struct Case {
        QTime local;
        QTime second;
        QTime last;
    };
    for (const Case& c : {Case{QTime(10, 15, 30), QTime(10, 16), QTime(11, 14)}, Case{QTime(10, 15, 0), QTime(10, 16), QTime(11, 14)}}) {
        SCOPED_TRACE(c.local.toString().toStdString());
        const QDateTime now(QDate(2026, 3, 2), c.local, QTimeZone("Asia/Kolkata"));
        CorvelEntry loaded{now, snapshotWith({a}), {b.id}, false};
        const QList<CorvelEntry> entries = CorvelProvider::timeline(loaded);
        ASSERT_EQ(entries.size(), 60);
        EXPECT_EQ(entries[0].date, now);
        EXPECT_EQ(entries[1].date.toTimeZone(QTimeZone("Asia/Kolkata")).time(), c.second);
        EXPECT_EQ(entries[59].date.toTimeZone(QTimeZone("Asia/Kolkata")).time(), c.last);
        for (const CorvelEntry& e : entries) {
            EXPECT_EQ(e.snapshot, loaded.snapshot);
            EXPECT_EQ(e.pending, loaded.pending);
            EXPECT_FALSE(e.isSample);
        }
    }
}

TEST_F(WidgetHostLogic, LoadEntry_SnapshotWithWaitingPresses)
{
    // No folder: empty, nothing pending.
    const CorvelEntry none = CorvelProvider::loadEntry(std::nullopt, clock.now());
    EXPECT_EQ(none.snapshot, emptySnapshot());
    EXPECT_TRUE(none.pending.isEmpty());

    // No snapshot: empty, but the presses are read.
    written(WidgetRequestAction::complete, a.id);
    CorvelEntry entry = CorvelProvider::loadEntry(files(), clock.now());
    EXPECT_EQ(entry.snapshot, emptySnapshot());
    EXPECT_EQ(entry.pending, QSet<QUuid>{a.id});

    // A completion and a move of one to-do: moved and pending.
    ASSERT_TRUE(files().writeSnapshot(snapshotWith({a, b, c})).ok());
    written(WidgetRequestAction::moveDown, a.id);
    entry = CorvelProvider::loadEntry(files(), clock.now());
    EXPECT_EQ(ids(entry.snapshot.focus), (QList<QUuid>{b.id, a.id, c.id}));
    EXPECT_EQ(entry.pending, QSet<QUuid>{a.id});
    EXPECT_EQ(entry.snapshot.focusTotal, 3);
    EXPECT_EQ(entry.date, clock.now());
}

TEST_F(WidgetHostLogic, PendingMoves_Table)
{
    const auto move = [](WidgetRequestAction action, const QUuid& id) {
        return WidgetRequest{QUuid::createUuid(), id, QDateTime(), 0, action};
    };
    using A = WidgetRequestAction;
    struct Case {
        const char* name;
        QList<WidgetRequest> moves;
        QList<QUuid> expected;
    };
    const QList<Case> cases{
        {"down A twice", {move(A::moveDown, a.id), move(A::moveDown, a.id)}, {b.id, c.id, a.id}},
        {"up A", {move(A::moveUp, a.id)}, {a.id, b.id, c.id}},
        {"down C", {move(A::moveDown, c.id)}, {a.id, b.id, c.id}},
        {"unknown", {move(A::moveUp, QUuid::createUuid())}, {a.id, b.id, c.id}},
        {"down then up A", {move(A::moveDown, a.id), move(A::moveUp, a.id)}, {a.id, b.id, c.id}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(ids(CorvelProvider::applyPendingMoves({a, b, c}, t.moves)), t.expected);
    }
}

TEST_F(WidgetHostLogic, Preview_SampleOnlyWhileNothingIsKnown)
{
    const CorvelEntry empty{clock.now(), emptySnapshot(), {}, false};
    const CorvelEntry sample = CorvelProvider::previewEntry(empty, clock.now());
    EXPECT_TRUE(sample.isSample);
    EXPECT_EQ(sample.snapshot.focus.size(), 3);

    const CorvelEntry loadedEmpty{clock.now(), snapshotWith({}), {}, false};
    EXPECT_EQ(CorvelProvider::previewEntry(loadedEmpty, clock.now()), loadedEmpty);
}

TEST_F(WidgetHostLogic, HostileSnapshots_ReadAsEmptyOrStrict)
{
    ASSERT_TRUE(files().ensureRequestsDirectory().ok());
    const QString path = files().snapshotPath();
    QByteArray many = R"({"generatedAt":1,"isSignedIn":true,"focusLoaded":true,"focusTotal":10000,"isPaused":false,"totalMinutes":0,"topProjects":[],"focus":[)";
    for (int i = 0; i < 10'000; ++i) {
        if (i) many += ',';
        many += R"({"id":")" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + R"(","title":"t"})";
    }
    many += "]}";
    struct Case {
        const char* name;
        QByteArray bytes;
        qsizetype focusRows;
    };
    const QList<Case> cases{
        {"5 MB", QByteArray(5 * 1024 * 1024, ' '), 0},
        {"garbage", QByteArray("\x00\xff{[", 4), 0},
        {"wrong types", R"({"generatedAt":"now","isSignedIn":1,"focus":{}})", 0},
        {"10,000 items", many, 10'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        writeFile(path, c.bytes);
        const CorvelEntry e = CorvelProvider::loadEntry(files(), clock.now());
        EXPECT_EQ(e.snapshot.focus.size(), c.focusRows);
    }
    // A FIFO in the snapshot's place is never opened for reading: no hang.
    QFile::remove(path);
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    EXPECT_EQ(CorvelProvider::loadEntry(files(), clock.now()).snapshot, CorvelProvider::waitingSnapshot());
}

TEST_F(WidgetHostLogic, Intents_CompletionsDeduplicated_MovesAlwaysNew)
{
    const QString lower = a.id.toString(QUuid::WithoutBraces).toLower();
    const auto parsed = QUuid::fromString(lower);

    // No folders yet: created; the file is named in upper case and carries the id.
    const auto first = WidgetIntents::enqueueCompletion(files(), parsed, clock.now());
    ASSERT_TRUE(first.written);
    ASSERT_EQ(onDisk().size(), 1);
    EXPECT_EQ(onDisk()[0].todoId, a.id);
    EXPECT_TRUE(QFileInfo::exists(files().requestsPath() + u'/' + first.request->id.toString(QUuid::WithoutBraces).toUpper() + ".json"));

    // Again: the waiting one, untouched.
    clock.advance(5);
    const auto again = WidgetIntents::enqueueCompletion(files(), a.id, clock.now());
    EXPECT_FALSE(again.written);
    EXPECT_EQ(again.request, first.request);
    EXPECT_EQ(onDisk(), QList<WidgetRequest>{*first.request});

    // A retried completion still counts; only moves waiting, or an unreadable file, do not.
    const WidgetRequest retried = written(WidgetRequestAction::complete, b.id, 1);
    EXPECT_FALSE(WidgetIntents::enqueueCompletion(files(), b.id, clock.now()).written);
    written(WidgetRequestAction::moveUp, c.id);
    writeFile(files().requestsPath() + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + ".json",
              R"({"id":"x","todoId":")" + c.id.toByteArray(QUuid::WithoutBraces) + "\"}");
    EXPECT_TRUE(WidgetIntents::enqueueCompletion(files(), c.id, clock.now()).written);

    // Two moves: two files, in press order.
    QDir(files().requestsPath()).removeRecursively();
    clock.advance(1);
    const auto up = WidgetIntents::enqueueMove(files(), a.id, MoveDirection::up, clock.now());
    clock.advance(1);
    const auto down = WidgetIntents::enqueueMove(files(), a.id, MoveDirection::down, clock.now());
    const auto listed = onDisk();
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0], *up.request);
    EXPECT_EQ(listed[1], *down.request);
    EXPECT_EQ(listed[0].action, WidgetRequestAction::moveUp);
    EXPECT_EQ(listed[1].action, WidgetRequestAction::moveDown);
    EXPECT_EQ(listed[1].attempts, 0);
    Q_UNUSED(retried);
}

TEST_F(WidgetHostLogic, Actions_BadIdOrNoFolderWriteNothing_PressesSignal)
{
    HostWidgetActions none(std::nullopt, clock, {});
    none.complete(a.id);
    none.waitForWrites();

    HostWidgetActions actions(files(), clock, {});
    int pressed = 0;
    QObject::connect(&actions, &HostWidgetActions::pressed, [&] { ++pressed; });
    actions.complete(QUuid());
    actions.waitForWrites();
    EXPECT_TRUE(onDisk().isEmpty());

    actions.complete(a.id);
    clock.advance(1);
    actions.move(b.id, MoveDirection::down);
    actions.waitForWrites();
    ASSERT_EQ(onDisk().size(), 2);
    EXPECT_EQ(onDisk()[1].action, WidgetRequestAction::moveDown);
    EXPECT_TRUE(waitUntil([&] { return pressed == 2; }));
}

TEST_F(WidgetHostLogic, Timeline_NextEntryEachMinute_ReloadAfterTheLast_StampAndPresses)
{
    ASSERT_TRUE(files().writeSnapshot(snapshotWith({a, b})).ok());
    WidgetTimeline timeline(files(), clock);
    timeline.start();
    ASSERT_TRUE(waitUntil([&] { return timeline.loads() == 1; }));
    EXPECT_EQ(timeline.current().date, clock.now());
    EXPECT_TRUE(timeline.timer().isActive());
    EXPECT_NEAR(timeline.timer().remainingTime(), 30'000, 1'000); // 01:15:30 → 01:16:00

    clock.set(timeline.entries()[1].date);
    timeline.advance();
    EXPECT_EQ(timeline.current().date, timeline.entries()[1].date);
    EXPECT_EQ(timeline.loads(), 1);

    clock.set(timeline.entries().last().date);
    timeline.advance();
    ASSERT_TRUE(waitUntil([&] { return timeline.loads() == 2; }));
    EXPECT_EQ(timeline.current().date, clock.now());

    // The host's own placements write is no reason; the app's stamp is.
    ASSERT_TRUE(files().writePlacements("[]").ok());
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(timeline.loads(), 2);
    ASSERT_TRUE(files().writeReloadStamp().ok());
    ASSERT_TRUE(waitUntil([&] { return timeline.loads() == 3; }));

    // A press shows its row pending at the next reading.
    HostWidgetActions actions(files(), clock, {});
    QObject::connect(&actions, &HostWidgetActions::pressed, &timeline, &WidgetTimeline::reload);
    actions.complete(b.id);
    ASSERT_TRUE(waitUntil([&] { return timeline.current().pending.contains(b.id); }));
}

TEST_F(WidgetHostLogic, DamagedSnapshot_WidgetsWaitForTheNextInsteadOfSigningOut)
{
    ASSERT_TRUE(files().ensureRequestsDirectory().ok());
    const QString path = files().snapshotPath();
    auto message = [](const CorvelEntry& entry) {
        return focusSectionState(entry, FocusSectionSettings{3, false, false, false}).message.value_or(WidgetMessageText{}).title;
    };

    // Damaged before anything was read: waiting, not signed out.
    writeFile(path, R"({"generatedAt":)");
    WidgetTimeline timeline(files(), clock);
    timeline.start();
    ASSERT_TRUE(waitUntil([&] { return timeline.loads() == 1; }));
    EXPECT_EQ(message(timeline.current()), QStringLiteral("할일을 불러오고 있어요"));

    // A good snapshot, then a damaged one: the good one stands, and presses still lie over it.
    ASSERT_TRUE(files().writeSnapshot(snapshotWith({a, b})).ok());
    timeline.reload();
    ASSERT_TRUE(waitUntil([&] { return timeline.loads() == 2; }));
    EXPECT_EQ(ids(timeline.current().snapshot.focus), (QList<QUuid>{a.id, b.id}));
    for (const QByteArray& damage : {QByteArray("\x00\xff{[", 4), QByteArray(R"({"generatedAt":"now"})"), QByteArray()}) {
        QFile::remove(path);
        writeFile(path, damage);
        written(WidgetRequestAction::moveDown, a.id);
        const int loads = timeline.loads();
        timeline.reload();
        ASSERT_TRUE(waitUntil([&] { return timeline.loads() == loads + 1; }));
        EXPECT_TRUE(timeline.current().snapshot.isSignedIn);
        EXPECT_EQ(ids(timeline.current().snapshot.focus), (QList<QUuid>{b.id, a.id}));
        for (const ListedWidgetRequest& l : files().listRequests().requests)
            files().removeRequestFile(l.path);
    }

    // No snapshot at all: nothing is known, as before any sign-in.
    QFile::remove(path);
    const int loads = timeline.loads();
    timeline.reload();
    ASSERT_TRUE(waitUntil([&] { return timeline.loads() == loads + 1; }));
    EXPECT_EQ(timeline.current().snapshot, emptySnapshot());
    EXPECT_EQ(message(timeline.current()), QStringLiteral("로그인하면 집중할 일이 떠요"));
}

TEST_F(WidgetHostLogic, Placements_StrictListAndScreenFit)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        int count;
    };
    const QList<Case> cases{
        {"good", R"([{"id":"w1","kind":"com.corvel.focus.widget.focus","family":"medium","x":10,"y":20}])", 1},
        {"a family the kind lacks is dropped",
         R"([{"id":"w1","kind":"com.corvel.focus.widget.today","family":"large","x":0,"y":0},
             {"id":"w2","kind":"com.corvel.focus.widget.overview","family":"extraLarge","x":0,"y":0}])", 1},
        {"unknown kind dropped", R"([{"id":"w1","kind":"other","family":"small","x":0,"y":0}])", 0},
        {"repeated id dropped",
         R"([{"id":"w1","kind":"com.corvel.focus.widget.focus","family":"small","x":0,"y":0},
             {"id":"w1","kind":"com.corvel.focus.widget.focus","family":"small","x":5,"y":5}])", 1},
        {"a string coordinate spoils the file",
         R"([{"id":"w1","kind":"com.corvel.focus.widget.focus","family":"small","x":"0","y":0}])", 0},
        {"a fraction spoils the file", R"([{"id":"w1","kind":"com.corvel.focus.widget.focus","family":"small","x":0.5,"y":0}])", 0},
        {"not an array", R"({"id":"w1"})", 0},
        {"garbage", "\xff\xfe", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WidgetPlacement::listFromBytes(c.bytes).size(), c.count);
    }
    const QList<WidgetPlacement> round{{"w1", WidgetKind::overview, WidgetFamily::large, -40, 700}};
    EXPECT_EQ(WidgetPlacement::listFromBytes(WidgetPlacement::listToBytes(round)), round);

    const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    const QRect available(0, 32, 1920, 1048);
    const QSize size(360, 170);
    struct Fit {
        const char* name;
        QPoint position;
        QPoint expected;
    };
    for (const Fit& f : {Fit{"on the second screen", {2000, 500}, {2000, 500}},
                         Fit{"partly on screen", {-300, 100}, {-300, 100}},
                         Fit{"left of everything", {-5000, 100}, {0, 100}},
                         Fit{"below everything", {100, 4000}, {100, 910}}}) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(WidgetPlacement::fitted(f.position, size, screens, available), f.expected);
    }
}
