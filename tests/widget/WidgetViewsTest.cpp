#include "widget/extension/CorvelEntry.h"
#include "widget/extension/WidgetActions.h"
#include "widget/extension/WidgetViewModel.h"

#include "MarkupProbe.h"
#include "QmlScene.h"
#include "RunSync.h"

#include <QAtomicInt>
#include <QNetworkAccessManager>
#include <QQmlNetworkAccessManagerFactory>
#include <QQuickItem>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

const QDateTime viewT0 = QDateTime::fromSecsSinceEpoch(1'767'225'600, Qt::UTC);

class FakeWidgetActions final : public WidgetActions {
public:
    void complete(const QUuid& id) override { completed << id; }
    void move(const QUuid& id, MoveDirection direction) override { moves << std::pair{id, direction}; }
    void open(const QUrl& url) override { opened << url.toString(); }

    QList<QUuid> completed;
    QList<std::pair<QUuid, MoveDirection>> moves;
    QStringList opened;
};

// Counts every request a QML engine would send.
class CountingNetworkFactory final : public QQmlNetworkAccessManagerFactory {
public:
    class Manager final : public QNetworkAccessManager {
    public:
        explicit Manager(QAtomicInt& count, QObject* parent) : QNetworkAccessManager(parent), m_count(count) {}

    protected:
        QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override
        {
            m_count.ref();
            return QNetworkAccessManager::createRequest(op, request, data);
        }

    private:
        QAtomicInt& m_count;
    };

    QNetworkAccessManager* create(QObject* parent) override { return new Manager(requests, parent); }

    QAtomicInt requests;
};

const QString markupTitle = QStringLiteral(R"(<b>x</b><img src="http://127.0.0.1:9/a.png">)");

CorvelEntry richEntry()
{
    WidgetSnapshot s;
    s.generatedAt = viewT0;
    s.isSignedIn = true;
    s.focusLoaded = true;
    const QStringList titles = {
        markupTitle,
        QStringLiteral("Quarterly report draft"),
        QStringLiteral("아주 긴 제목이 이어지는 할 일: 회의록 정리하고 다음 주 일정까지 모두 맞춰 보내기"),
        QString(),
    };
    for (int i = 0; i < 12; ++i) {
        std::optional<QString> urgency;
        if (i == 1) urgency = QStringLiteral("urgent");
        if (i == 2) urgency = QStringLiteral("important");
        if (i == 4) urgency = QStringLiteral("Urgent");
        s.focus.append({QUuid::createUuid(), i < titles.size() ? titles[i] : QStringLiteral("할 일 %1").arg(i + 1), urgency});
    }
    s.focusTotal = 15;
    s.nowTodoId = s.focus[1].id;
    s.totalMinutes = 425;
    s.topProjects = {{QStringLiteral("프로젝트 A"), 180, QStringLiteral("#4F7CFF")},
                     {QStringLiteral("<i>B</i>"), 90, QStringLiteral("not a colour")},
                     {QStringLiteral("아주 긴 이름의 프로젝트 이름이 계속 이어져요"), 60, QStringLiteral("##00C2A8")},
                     {QStringLiteral("D"), 30, QStringLiteral("#FF8A3D")},
                     {QStringLiteral("E"), 20, QStringLiteral("#8B5CF6")}};
    s.now = WidgetSnapshot::Now{QStringLiteral("<b>문서</b> 작성"), QStringLiteral("Editor · 프로젝트 A"),
                                QStringLiteral("#GGGGGG"), viewT0.addSecs(-750)};
    s.notice = QStringLiteral("<b>완료</b>하지 못했어요. 잠시 후 다시 시도해요.");
    s.noticeUntil = viewT0.addSecs(300);
    CorvelEntry e{viewT0.addSecs(30), s, {}, false};
    e.pending.insert(s.focus[3].id);
    return e;
}

struct State {
    const char* name;
    CorvelEntry entry;
};

QList<State> states()
{
    CorvelEntry signedOut{viewT0, emptySnapshot(), {}, false};
    CorvelEntry loading{viewT0, emptySnapshot(), {}, false};
    loading.snapshot.generatedAt = viewT0;
    loading.snapshot.isSignedIn = true;
    CorvelEntry empty = loading;
    empty.snapshot.focusLoaded = true;
    CorvelEntry stale = richEntry();
    stale.date = viewT0.addSecs(7200);
    return {{"signed-out", signedOut}, {"loading", loading}, {"empty", empty},
            {"sample", sampleEntry(viewT0)}, {"rich", richEntry()}, {"stale", stale}};
}

struct View {
    const char* file;
    WidgetKind kind;
    WidgetFamily family;
    const char* name;
};

const View views[] = {
    {"widget/extension/FocusWidgetView.qml", WidgetKind::focus, WidgetFamily::small, "focus-small"},
    {"widget/extension/FocusWidgetView.qml", WidgetKind::focus, WidgetFamily::medium, "focus-medium"},
    {"widget/extension/FocusWidgetView.qml", WidgetKind::focus, WidgetFamily::large, "focus-large"},
    {"widget/extension/TodayWidgetView.qml", WidgetKind::today, WidgetFamily::small, "today-small"},
    {"widget/extension/TodayWidgetView.qml", WidgetKind::today, WidgetFamily::medium, "today-medium"},
    {"widget/extension/OverviewWidgetView.qml", WidgetKind::overview, WidgetFamily::large, "overview-large"},
    {"widget/extension/OverviewWidgetView.qml", WidgetKind::overview, WidgetFamily::extraLarge, "overview-xlarge"},
};

void collect(QQuickItem* item, const QString& name, QList<QQuickItem*>& out)
{
    if (!item)
        return;
    if (item->objectName() == name && item->isVisible())
        out << item;
    for (QQuickItem* child : item->childItems())
        collect(child, name, out);
}

QList<QQuickItem*> find(QQuickItem* root, const char* name)
{
    QList<QQuickItem*> out;
    collect(root, QString::fromLatin1(name), out);
    return out;
}

} // namespace

TEST(WidgetViews, EveryKindFamilyAndState_DrawsWithoutWarningsOrRequests)
{
    for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
        for (const View& v : views) {
            const QSize size = widgetFamilySize(v.family);
            QmlScene scene(appearance, size);
            CountingNetworkFactory network;
            scene.engine().setNetworkAccessManagerFactory(&network);
            FakeWidgetActions actions;
            WidgetViewModel model(v.kind, v.family, actions);
            QQuickItem* view = scene.load(QString::fromLatin1(v.file), {{"model", QVariant::fromValue(&model)}}, true);
            ASSERT_TRUE(view) << v.name << scene.warnings().join(u'\n').toStdString();
            for (const State& s : states()) {
                model.setEntry(s.entry);
                scene.settle(400);
                scene.screenshot(QStringLiteral("widget-%1-%2").arg(QLatin1String(v.name), QLatin1String(s.name)));
            }
            EXPECT_TRUE(scene.warnings().isEmpty()) << v.name << "\n" << scene.warnings().join(u'\n').toStdString();
            EXPECT_EQ(network.requests.loadAcquire(), 0) << v.name;
            EXPECT_TRUE(actions.opened.isEmpty() && actions.completed.isEmpty());
        }
    }
}

TEST(WidgetViews, MarkupInTitlesIsDrawnLiterally)
{
    QmlScene scene(Appearance::Light, widgetFamilySize(WidgetFamily::large));
    FakeWidgetActions actions;
    WidgetViewModel model(WidgetKind::focus, WidgetFamily::large, actions);
    model.setEntry(richEntry());
    QQuickItem* view = scene.load(QStringLiteral("widget/extension/FocusWidgetView.qml"), {{"model", QVariant::fromValue(&model)}}, true);
    ASSERT_TRUE(view);
    scene.settle();
    bool found = false;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (item->property("text").toString() == markupTitle) {
            found = true;
            EXPECT_EQ(item->property("textFormat").toInt(), 0 /* Text.PlainText */);
        }
        for (QQuickItem* c : item->childItems())
            walk(c);
    };
    walk(view);
    EXPECT_TRUE(found);
}

TEST(WidgetViews, Presses_ReachTheActions)
{
    FakeWidgetActions actions;
    const CorvelEntry entry = richEntry();
    {
        QmlScene scene(Appearance::Light, widgetFamilySize(WidgetFamily::large));
        WidgetViewModel model(WidgetKind::focus, WidgetFamily::large, actions);
        model.setEntry(entry);
        QQuickItem* view = scene.load(QStringLiteral("widget/extension/FocusWidgetView.qml"), {{"model", QVariant::fromValue(&model)}}, true);
        ASSERT_TRUE(view);
        scene.settle();

        const auto boxes = find(view, "completeButton");
        ASSERT_EQ(boxes.size(), 10);
        scene.click(*boxes[0]);
        EXPECT_EQ(actions.completed, QList<QUuid>{entry.snapshot.focus[0].id});

        const auto downs = find(view, "moveDownButton");
        ASSERT_FALSE(downs.isEmpty());
        scene.click(*downs[0]);
        ASSERT_EQ(actions.moves.size(), 1);
        EXPECT_EQ(actions.moves[0].first, entry.snapshot.focus[0].id);
        EXPECT_EQ(actions.moves[0].second, MoveDirection::down);
        const auto ups = find(view, "moveUpButton");
        ASSERT_FALSE(ups.isEmpty());
        scene.click(*ups[0]);
        EXPECT_EQ(actions.moves.last(), (std::pair{entry.snapshot.focus[1].id, MoveDirection::up}));

        const auto add = find(view, "addLink");
        ASSERT_EQ(add.size(), 1);
        scene.click(*add[0]);
        const auto background = find(view, "widgetLink");
        ASSERT_EQ(background.size(), 1);
        scene.click(*background[0]);
        EXPECT_EQ(actions.opened, (QStringList{QStringLiteral("corvelfocus://add"), QStringLiteral("corvelfocus://plan")}));
        EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join(u'\n').toStdString();
    }
    actions.opened.clear();
    {
        QmlScene scene(Appearance::Dark, widgetFamilySize(WidgetFamily::large));
        WidgetViewModel model(WidgetKind::overview, WidgetFamily::large, actions);
        model.setEntry(entry);
        QQuickItem* view = scene.load(QStringLiteral("widget/extension/OverviewWidgetView.qml"), {{"model", QVariant::fromValue(&model)}}, true);
        ASSERT_TRUE(view);
        scene.settle();
        const auto today = find(view, "todayLink");
        ASSERT_EQ(today.size(), 1);
        scene.click(*today[0]);
        EXPECT_EQ(actions.opened, QStringList{QStringLiteral("corvelfocus://today")});
        EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join(u'\n').toStdString();
    }
}

TEST(WidgetViews, MarkupInEveryTextOfData_ShowsAsTypedAndFetchesNothing)
{
    CountingHttpServer server;
    CorvelEntry entry = richEntry();
    WidgetSnapshot& s = entry.snapshot;
    for (int i = 0; i < s.focus.size(); ++i)
        s.focus[i].title = server.markup(QStringLiteral("title%1").arg(i));
    for (int i = 0; i < s.topProjects.size(); ++i)
        s.topProjects[i].name = server.markup(QStringLiteral("project%1").arg(i));
    s.nowTodoId.reset(); // the activity row, not the badge
    s.now->headline = server.markup(QStringLiteral("headline"));
    s.now->subtitle = server.markup(QStringLiteral("subtitle"));
    s.notice = server.markup(QStringLiteral("notice"));

    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        QmlScene scene(Appearance::Light, widgetFamilySize(v.family));
        FakeWidgetActions actions;
        WidgetViewModel model(v.kind, v.family, actions);
        model.setEntry(entry);
        QQuickItem* view = scene.load(QString::fromLatin1(v.file), {{"model", QVariant::fromValue(&model)}}, true);
        ASSERT_TRUE(view) << scene.warnings().join(u'\n').toStdString();
        scene.settle(300);
        const QList<ShownMarkup> shown = shownMarkup(view);
        EXPECT_FALSE(shown.isEmpty());
        for (const ShownMarkup& m : shown) EXPECT_TRUE(m.plain) << m.tag.toStdString();
    }
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(server.connections(), 0);
}
