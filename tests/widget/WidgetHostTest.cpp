#include "QmlScene.h"
#include "RunSync.h"
#include "WidgetFolderFixture.h"

#include "core/Clock.h"
#include "platform/DesktopEntry.h"
#include "platform/LoginItemBackend.h"
#include "widget/extension/WidgetHost.h"
#include "widget/exchange/WidgetSnapshot.h"
#include "widget/extension/WidgetKinds.h"
#include "ui/PretendardFont.h"
#include "ui/QmlModule.h"
#include "ui/ThemeColor.h"

#include <QActionGroup>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QQuickWindow>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

class WidgetHostTest : public WidgetFolderTest {
protected:
    WidgetHost::Options options()
    {
        WidgetHost::Options o;
        o.files = files();
        o.clock = &clock;
        o.autostart = std::make_unique<XdgLoginItemBackend>(autostartFolder.path(), QStringLiteral("/opt/corvel/corvelfocus-widgets"),
                                                            LauncherEntry::widgetHostFileName, &LauncherEntry::widgetHostContents);
        return o;
    }
    std::unique_ptr<WidgetHost> makeHost(QQmlEngine& engine)
    {
        WidgetHost::Options o = options();
        o.engine = &engine;
        return std::make_unique<WidgetHost>(std::move(o));
    }

    QString autostartPath() const { return autostartFolder.path() + u'/' + LauncherEntry::widgetHostFileName; }
    QByteArray autostartEntry() const
    {
        QFile f(autostartPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QList<WidgetPlacement> placementsOnDisk()
    {
        const auto bytes = files().readPlacements();
        return bytes ? WidgetPlacement::listFromBytes(*bytes) : QList<WidgetPlacement>();
    }

    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(1, 15, 30), Qt::UTC)};
    QTemporaryDir autostartFolder;
};

} // namespace

TEST_F(WidgetHostTest, Gallery_AddThenRemove_PlacementAndAutostartFollow)
{
    for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
        SCOPED_TRACE(appearance == Appearance::Light ? "light" : "dark");
        QFile::remove(autostartPath());
        QmlScene scene(appearance, {860, 640});
        auto host = makeHost(scene.engine());
        runSync(host->start());
        // Nothing placed: the gallery opened by itself.
        ASSERT_TRUE(host->galleryWindow());
        EXPECT_TRUE(host->galleryWindow()->isVisible());

        QQuickItem* gallery = scene.load(QStringLiteral("widget/extension/WidgetGalleryView.qml"),
                                         {{"host", QVariant::fromValue(host.get())}}, true);
        ASSERT_TRUE(gallery);
        scene.settle(200);
        EXPECT_EQ(host->gallery()->rowCount(), 7);
        EXPECT_EQ(host->gallery()->index(0).data(WidgetGalleryModel::KindNameRole), QStringLiteral("지금 집중"));
        scene.screenshot(QStringLiteral("widget-gallery"));

        QQuickItem* add = findItem(gallery, QStringLiteral("add-1")); // focus, medium
        ASSERT_TRUE(add);
        scene.click(*add);
        ASSERT_EQ(host->placements().size(), 1);
        const WidgetPlacement placed = host->placements()[0];
        EXPECT_EQ(placed.kind, WidgetKind::focus);
        EXPECT_EQ(placed.family, WidgetFamily::medium);
        ASSERT_TRUE(host->window(placed.id));
        EXPECT_EQ(host->window(placed.id)->size(), QSize(360, 170));
        EXPECT_TRUE(host->window(placed.id)->flags().testFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint));
        host->waitForWrites();
        EXPECT_EQ(placementsOnDisk(), host->placements());
        EXPECT_TRUE(autostartEntry().contains("Name=Corvel Focus Widgets"));
        EXPECT_FALSE(autostartEntry().contains("Hidden=true"));

        host->removeWidget(placed.id);
        host->waitForWrites();
        EXPECT_FALSE(host->window(placed.id));
        EXPECT_TRUE(placementsOnDisk().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(autostartPath()));
        EXPECT_EQ(scene.warnings(), QStringList());
    }
}

TEST_F(WidgetHostTest, APlacedWidgetShowsTheSnapshotWrittenSinceTheHostStarted)
{
    QmlScene scene;
    auto host = makeHost(scene.engine());
    runSync(host->start());
    ASSERT_TRUE(waitUntil([&] { return host->timeline().loads() == 1; }));
    EXPECT_FALSE(host->timeline().current().snapshot.isSignedIn);

    // The app signs in and writes its snapshot; knowing of no widget, it touches no reload stamp.
    WidgetSnapshot signedIn;
    signedIn.generatedAt = clock.now();
    signedIn.isSignedIn = true;
    signedIn.focusLoaded = true;
    signedIn.focus = {{QUuid::createUuid(), QStringLiteral("보고서 쓰기"), std::nullopt}};
    signedIn.focusTotal = 1;
    ASSERT_TRUE(files().writeSnapshot(signedIn).ok());

    host->addWidget(int(WidgetKind::focus), int(WidgetFamily::medium));
    // Placing reads the folder again, with no timer in between.
    ASSERT_TRUE(waitUntil([&] { return host->timeline().loads() == 2; }));
    EXPECT_TRUE(host->timeline().current().snapshot.isSignedIn);
    EXPECT_EQ(host->timeline().current().snapshot.focus, signedIn.focus);
    host->waitForWrites();
    EXPECT_EQ(scene.warnings(), QStringList());
}

TEST_F(WidgetHostTest, AutostartSwitchedOff_StaysOff)
{
    QmlScene scene;
    ASSERT_TRUE(QDir().mkpath(autostartFolder.path()));
    {
        XdgLoginItemBackend record(autostartFolder.path(), QStringLiteral("/opt/corvel/corvelfocus-widgets"),
                                   LauncherEntry::widgetHostFileName, &LauncherEntry::widgetHostContents);
        ASSERT_TRUE(record.unregisterItem()); // what switching it off in the desktop's settings leaves
    }
    auto host = makeHost(scene.engine());
    runSync(host->start());
    host->addWidget(int(WidgetKind::today), int(WidgetFamily::small));
    host->waitForWrites();
    EXPECT_TRUE(autostartEntry().contains("Hidden=true"));
    host->removeWidget(host->placements()[0].id);
    host->waitForWrites();
    EXPECT_TRUE(autostartEntry().contains("Hidden=true"));
}

TEST_F(WidgetHostTest, Start_OpensThePlacedWidgetsOnAScreen)
{
    QmlScene scene;
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_TRUE(files()
                    .writePlacements(R"([{"id":"far","kind":"com.corvel.focus.widget.overview","family":"large","x":-90000,"y":20},
                                         {"id":"bad","kind":"com.corvel.focus.widget.today","family":"large","x":0,"y":0},
                                         {"id":"near","kind":"com.corvel.focus.widget.today","family":"medium","x":40,"y":60}])")
                    .ok());
    auto host = makeHost(scene.engine());
    runSync(host->start());

    ASSERT_EQ(host->placements().size(), 2);
    EXPECT_FALSE(host->galleryWindow());
    QQuickWindow* far = host->window(QStringLiteral("far"));
    ASSERT_TRUE(far);
    EXPECT_TRUE(available.contains(QRect(far->position(), far->size())));
    EXPECT_EQ(far->size(), QSize(360, 380));
    ASSERT_TRUE(host->window(QStringLiteral("near")));
    EXPECT_EQ(host->window(QStringLiteral("near"))->position(), QPoint(40, 60));
    EXPECT_FALSE(host->window(QStringLiteral("bad")));

    // The menu's size change reopens the widget at the new size.
    host->setFamily(QStringLiteral("near"), WidgetFamily::small);
    EXPECT_EQ(host->window(QStringLiteral("near"))->size(), QSize(170, 170));
    host->waitForWrites();
    EXPECT_EQ(placementsOnDisk().value(1).family, WidgetFamily::small);
    EXPECT_EQ(scene.warnings(), QStringList());
}

TEST_F(WidgetHostTest, Gallery_ClosedGoesAndOpensAnewOnTheNextLaunch)
{
    QmlScene scene(Appearance::Light, {860, 640});
    auto host = makeHost(scene.engine());
    runSync(host->start());
    QPointer<QQuickWindow> first = host->galleryWindow();
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->isVisible());

    first->close();
    EXPECT_FALSE(host->galleryWindow());
    // The test's loop runs no deferred deletes by itself; the program's event loop does.
    EXPECT_TRUE(waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return first.isNull();
    }));

    // A second launch asks for the gallery again: a new one, with its kinds.
    host->showGallery();
    ASSERT_TRUE(host->galleryWindow());
    EXPECT_TRUE(host->galleryWindow()->isVisible());
    EXPECT_EQ(host->gallery()->rowCount(), 7);
    EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join(u'\n').toStdString();
}

// A widget's right-click menu in the kit's menu look in both appearances: the window's colour,
// and its size as a one-of-few radio choice holding the widget's size.
TEST_F(WidgetHostTest, Menu_SizeIsARadioChoiceInTheKitsLook)
{
    for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
        SCOPED_TRACE(appearance == Appearance::Light ? "light" : "dark");
        QmlScene scene(appearance, {860, 640});
        auto host = makeHost(scene.engine());
        runSync(host->start());
        host->addWidget(int(WidgetKind::focus), int(WidgetFamily::medium));
        ASSERT_EQ(host->placements().size(), 1);
        host->showMenu(host->placements()[0].id);
        QMenu* menu = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) menu = m;
        ASSERT_NE(menu, nullptr);

        QList<QAction*> sizes;
        for (QAction* a : menu->actions())
            if (a->isCheckable()) sizes << a;
        ASSERT_GE(sizes.size(), 2);
        for (QAction* a : sizes) {
            ASSERT_NE(a->actionGroup(), nullptr);
            EXPECT_TRUE(a->actionGroup()->isExclusive());
            EXPECT_EQ(a->actionGroup(), sizes[0]->actionGroup());
        }
        EXPECT_TRUE(sizes[1]->isChecked()); // medium
        EXPECT_EQ(sizes[1]->text(), widgetFamilyLabel(WidgetFamily::medium));

        const QImage shot = menu->grab().toImage();
        if (!qEnvironmentVariableIsEmpty("CORVEL_SCREENSHOT_DIR"))
            shot.save(qEnvironmentVariable("CORVEL_SCREENSHOT_DIR") + (appearance == Appearance::Light ? "/widget-menu-light.png"
                                                                                                     : "/widget-menu-dark.png"));
        // Inside the hairline, between the rows' text: the window's colour.
        EXPECT_EQ(shot.pixelColor(3, shot.height() / 2).rgb(), ThemeColor::instance().windowBackground().rgb());
        EXPECT_EQ(menu->font().family(), pretendardFont(13).family());
        menu->close();
        host->removeWidget(host->placements()[0].id);
        host->waitForWrites();
        // The offscreen platform cannot grab the pointer for a popup; it says so.
        QStringList warnings = scene.warnings();
        warnings.removeIf([](const QString& w) { return w.startsWith(QStringLiteral("This plugin does not support")); });
        EXPECT_EQ(warnings, QStringList()) << joined(warnings).toStdString();
    }
}

// A host that makes its own engine, as the program's does: the engine goes once no window of the
// host shows, not while one still does (nor while the only widget reopens at another size), and
// the gallery and every widget size made by the next engine draw as the first engine drew them.
TEST_F(WidgetHostTest, OwnEngine_GoesWithTheLastWindowAndDrawsTheSameWhenMadeAgain)
{
    QmlScene scene(Appearance::Light, {860, 640});
    QList<QPointer<QQmlEngine>> made;
    WidgetHost::Options o = options();
    o.makeEngine = [&made] {
        auto engine = std::make_unique<QQmlEngine>();
        prepareQmlEngineWithoutControls(*engine);
        made << engine.get();
        return engine;
    };
    WidgetHost host(std::move(o));
    // The test's loop runs no deferred deletes by itself; the program's event loop does.
    auto settle = [] {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    };
    auto grabGallery = [&host, &scene] {
        // Past the scroll bar's fade, whatever the first frames' timing.
        scene.settle(300);
        return host.galleryWindow() ? host.galleryWindow()->grabWindow() : QImage();
    };
    // Every size of every kind, placed from the gallery: their windows' images by kind and size.
    auto placeAll = [&host] {
        QMap<QPair<int, int>, QImage> shots;
        for (qsizetype k = 0; k < widgetKinds().size(); ++k)
            for (WidgetFamily family : widgetKinds()[k].families) {
                host.addWidget(int(k), int(family));
                QQuickWindow* w = host.window(host.placements().constLast().id);
                if (!w) return QMap<QPair<int, int>, QImage>();
                shots.insert({int(k), int(family)}, w->grabWindow());
            }
        return shots;
    };
    auto removeAll = [&host] {
        while (!host.placements().isEmpty())
            host.removeWidget(host.placements().constFirst().id);
    };

    runSync(host.start());
    ASSERT_EQ(made.size(), 1);
    const QImage firstGallery = grabGallery();
    ASSERT_FALSE(firstGallery.isNull());
    const auto firstWidgets = placeAll();
    ASSERT_EQ(firstWidgets.size(), host.gallery()->rowCount());

    // The gallery closed with widgets on the desktop: they keep the engine.
    host.galleryWindow()->close();
    settle();
    ASSERT_TRUE(made[0]);
    // The only widget left reopens at another size: it keeps it as well.
    while (host.placements().size() > 1)
        host.removeWidget(host.placements().constFirst().id);
    const WidgetPlacement only = host.placements().constFirst();
    const WidgetFamily other = widgetKindInfo(only.kind).families.constFirst() == only.family
                                   ? widgetKindInfo(only.kind).families.constLast()
                                   : widgetKindInfo(only.kind).families.constFirst();
    host.setFamily(only.id, other);
    settle();
    EXPECT_TRUE(made[0]);
    ASSERT_TRUE(host.window(only.id));
    EXPECT_EQ(host.window(only.id)->size(), widgetFamilySize(other));
    // The last one removed: nothing shows, the engine goes.
    removeAll();
    EXPECT_TRUE(waitUntil([&] {
        settle();
        return made[0].isNull();
    }));

    // A second launch: a new engine, the same gallery and widgets.
    host.showGallery();
    ASSERT_EQ(made.size(), 2);
    EXPECT_EQ(grabGallery(), firstGallery);
    const auto secondWidgets = placeAll();
    ASSERT_EQ(secondWidgets.keys(), firstWidgets.keys());
    for (auto it = firstWidgets.cbegin(); it != firstWidgets.cend(); ++it)
        EXPECT_EQ(secondWidgets.value(it.key()), it.value()) << "kind " << it.key().first << ", size " << it.key().second;

    // Closed alone, the gallery takes the engine with it.
    removeAll();
    settle();
    ASSERT_TRUE(made[1]);
    host.galleryWindow()->close();
    EXPECT_TRUE(waitUntil([&] {
        settle();
        return made[1].isNull();
    }));
    host.waitForWrites();
    EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join(u'\n').toStdString();
}
