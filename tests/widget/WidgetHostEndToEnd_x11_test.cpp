#include "BridgeRig.h"
#include "QmlScene.h"

#include "platform/ocr/TesseractRecognizer.h"
#include "platform/WindowHints.h"
#include "platform/x11/X11DesktopWidgetHints.h"
#include "widget/extension/WidgetHost.h"

#include <QMouseEvent>
#include <QQuickItem>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

class WidgetHostEndToEnd : public BridgeTest {
protected:
    // The window's picture, saved for a person to look at, and its text as the OCR reads it.
    QString readWindow(QQuickWindow& window, const QString& name)
    {
        QCoreApplication::processEvents();
        const QImage image = window.grabWindow();
        if (const QByteArray dir = qgetenv("CORVEL_SCREENSHOT_DIR"); !dir.isEmpty())
            image.save(QString::fromLocal8Bit(dir) + u'/' + name + QStringLiteral(".png"));
        // Small widget text reads better enlarged.
        const QImage large = image.scaled(image.size() * 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QStringList lines;
        for (const RecognizedLine& line : recognizer.recognize(large))
            lines << line.text;
        return lines.join(u'\n');
    }

    static void clickItem(QQuickWindow& window, QQuickItem& item)
    {
        const QPointF at = item.mapToScene({item.width() / 2, item.height() / 2});
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, at, window.mapToGlobal(at.toPoint()), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&window, &event);
        }
    }

    TesseractRecognizer recognizer;
};

} // namespace

TEST_F(WidgetHostEndToEnd, HostShowsTheBridgesSnapshot_ACheckBoxCompletesOnTheBackend)
{
    const QUuid done = insertTodo(QStringLiteral("Write report"), 1);
    insertTodo(QStringLiteral("Call Mina"), 2);
    ASSERT_TRUE(folder
                    ->writePlacements(R"([{"id":"focus","kind":"com.corvel.focus.widget.focus","family":"large","x":40,"y":40},
                                          {"id":"today","kind":"com.corvel.focus.widget.today","family":"medium","x":460,"y":40}])")
                    .ok());
    makeBridge({.backendSource = true, .systemCenter = true});
    startAndSettle();
    ASSERT_TRUE(waitUntil([&] { return snapshotOnDisk() && snapshotOnDisk()->focus.size() == 2; }));

    QmlScene scene; // the engine with the module, fonts and look
    const auto hints = WindowHints::forDesktop(Desktop::X11);
    WidgetHost::Options o;
    o.files = folder;
    o.clock = &harness.clock;
    o.engine = &scene.engine();
    o.desktopHints = hints.get();
    WidgetHost host(std::move(o));
    runSync(host.start());
    ASSERT_TRUE(waitUntil([&] { return host.timeline().current().snapshot.focus.size() == 2; }));

    QQuickWindow* focus = host.window(QStringLiteral("focus"));
    QQuickWindow* today = host.window(QStringLiteral("today"));
    ASSERT_TRUE(focus && today);
    EXPECT_EQ(focus->size(), QSize(360, 380));
    EXPECT_EQ(today->size(), QSize(360, 170));
    for (QQuickWindow* w : {focus, today}) {
        const QByteArrayList states = netWmStateNames(*w);
        for (const char* state : {"_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER",
                                  "_NET_WM_STATE_BELOW"})
            EXPECT_TRUE(states.contains(state)) << state;
        EXPECT_EQ(netWmDesktop(*w), 0xFFFFFFFFu);
    }
    ASSERT_TRUE(waitUntil([&] { return focus->isExposed(); }));
    EXPECT_TRUE(readWindow(*focus, QStringLiteral("widget-host-focus-before")).contains(QStringLiteral("Write report")));
    readWindow(*today, QStringLiteral("widget-host-today"));

    // The first row's check box: a request file, carried out by the bridge. The bridge may take
    // and remove the file before a look at the folder would see it: its removals tell.
    QQuickItem* check = findItem(focus->contentItem(), QStringLiteral("completeButton"));
    ASSERT_TRUE(check);
    const auto stamp = folder->readReloadStamp();
    harness.backend.clearRequests();
    clickItem(*focus, *check);

    ASSERT_TRUE(waitUntil([&] { return !harness.backend.requestsTo(QStringLiteral("/rest/v1/todos")).isEmpty(); }));
    const FakeRequest patch = harness.backend.requestsTo(QStringLiteral("/rest/v1/todos"))[0];
    EXPECT_EQ(patch.method, "PATCH");
    EXPECT_EQ(patch.queryValue(QStringLiteral("id")), QStringLiteral("eq.") + canonicalUuidText(done));
    EXPECT_EQ(patch.json().toObject(), (QJsonObject{{"is_completed", true}}));
    ASSERT_TRUE(waitUntil([&] { return removedFiles.size() == 1 && folder->readReloadStamp() != stamp; }));
    EXPECT_TRUE(folder->listRequests().requests.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return host.timeline().current().snapshot.focus.size() == 1; }));
    EXPECT_FALSE(readWindow(*focus, QStringLiteral("widget-host-focus-after")).contains(QStringLiteral("Write report")));
}
