// The collector on this display: a real window in front, a file store, the fake backend and a
// manual clock, from samples to uploaded blocks and today's summary.

#include "CollectorHarness.h"
#include "RunSync.h"

#include "collect/LocalStore.h"
#include "platform/x11/X11ActiveWindowReader.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <unistd.h>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

void setProperty(xcb_window_t target, const QByteArray& name, xcb_atom_t type, quint32 value)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr);
    xcb_connection_t* c = x11->connection();
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, quint16(name.size()), name.constData()), nullptr);
    ASSERT_NE(atom, nullptr);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, target, atom->atom, type, 32, 1, &value);
    free(atom);
    xcb_flush(c);
}

// Without a window manager nobody announces the active window: do it as one would.
void announceActiveWindow(WId window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x11->connection())).data;
    setProperty(screen->root, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, quint32(window));
}

// The collector leaves its own process's windows out: this window claims the test runner's pid.
void claimAnotherProcess(WId window)
{
    setProperty(xcb_window_t(window), "_NET_WM_PID", XCB_ATOM_CARDINAL, quint32(getppid()));
}

} // namespace

TEST(CollectorEndToEnd, WindowInFront_BecomesSamplesBlocksUploadedRowsAndTodaysSummary)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "needs an X server";

    QWidget window;
    window.setWindowTitle(QStringLiteral("보고서 초안.txt"));
    window.setGeometry(40, 60, 640, 480);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return window.isVisible() && window.windowHandle()->isExposed(); }));
    claimAnotherProcess(window.winId());
    announceActiveWindow(window.winId());

    QTemporaryDir dir;
    CollectorHarness::Options options;
    options.storePath = dir.filePath(QStringLiteral("focus.sqlite"));
    X11ActiveWindowReader reader;
    options.windowReader = &reader;
    CollectorHarness h(options);
    h.input.seconds = 1;
    const QDateTime start = h.clock.now();

    h.ticks(12);
    const QList<Sample> samples = h.samples();
    ASSERT_EQ(samples.size(), 12);
    const QString appName = samples[0].appName;
    EXPECT_FALSE(appName.isEmpty());
    EXPECT_NE(appName, QStringLiteral("알 수 없는 앱"));
    for (const Sample& s : samples) {
        EXPECT_EQ(s.appName, appName);
        EXPECT_EQ(s.windowTitle, QStringLiteral("보고서 초안.txt"));
        EXPECT_TRUE(s.windowKey.has_value());
        EXPECT_TRUE(s.hadInput);
        EXPECT_FALSE(s.isIdle);
    }
    ASSERT_TRUE(h.collector().nowActivity());
    EXPECT_EQ(h.collector().nowActivity()->appName, appName);

    h.blockCycle();

    // One block, on the backend in the upload's wire form.
    const QJsonArray rows = h.uploadedRows();
    ASSERT_EQ(rows.size(), 1);
    const QJsonObject row = rows[0].toObject();
    QStringList keys = row.keys();
    keys.sort();
    QStringList expectedKeys{"app_name",    "device_id", "device_name", "ended_at",     "id",
                             "input_minutes", "source",  "started_at",  "user_id",      "window_title"};
    expectedKeys.sort();
    // Columns the upload leaves out are empty in the stored row.
    for (const QString& key : expectedKeys) EXPECT_TRUE(row.contains(key)) << qPrintable(key);
    for (const char* absent : {"url", "ocr_summary", "project_id", "work_context"})
        EXPECT_TRUE(row.value(QLatin1String(absent)).isUndefined() || row.value(QLatin1String(absent)).isNull()) << absent;

    // The upload's wire form: ids in upper case, instants in UTC with milliseconds.
    QJsonObject sent;
    for (const auto& request : h.backend.requestsTo(QStringLiteral("/rest/v1/focus_activity_blocks")))
        if (request.method == "POST") sent = request.json().toArray().at(0).toObject();
    ASSERT_FALSE(sent.isEmpty());
    const QRegularExpression upperUuid(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    EXPECT_TRUE(upperUuid.match(sent.value("id").toString()).hasMatch());
    EXPECT_EQ(sent.value("user_id").toString(), h.userId.toString(QUuid::WithoutBraces).toUpper());
    // Samples from 01:00:00 to 01:05:30; the first span is now − 300 s to now − 30 s.
    const QDateTime now = start.addSecs(360);
    EXPECT_EQ(sent.value("started_at").toString(), now.addSecs(-300).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")));
    EXPECT_EQ(sent.value("ended_at").toString(), now.addSecs(-30).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")));
    // The stored row holds the same values, in the database's own form.
    EXPECT_EQ(QUuid(row.value("id").toString()), QUuid(sent.value("id").toString()));
    EXPECT_EQ(QUuid(row.value("user_id").toString()), h.userId);
    EXPECT_EQ(QDateTime::fromString(row.value("started_at").toString(), Qt::ISODateWithMs), now.addSecs(-300));
    EXPECT_EQ(QDateTime::fromString(row.value("ended_at").toString(), Qt::ISODateWithMs), now.addSecs(-30));
    EXPECT_EQ(row.value("app_name").toString(), appName);
    EXPECT_EQ(row.value("window_title").toString(), QStringLiteral("보고서 초안.txt"));
    EXPECT_EQ(row.value("source").toString(), QStringLiteral("mac"));
    EXPECT_EQ(row.value("device_id").toString(), h.device.id);
    EXPECT_EQ(row.value("device_name").toString(), h.device.name);
    const QJsonArray minutes = row.value("input_minutes").toArray();
    ASSERT_EQ(minutes.size(), 5);
    EXPECT_EQ(qint64(minutes[0].toDouble()), now.addSecs(-300).toSecsSinceEpoch() / 60);

    // Marked uploaded locally; today's summary counts the four and a half minutes.
    EXPECT_TRUE(h.store().pendingBlocks().isEmpty());
    EXPECT_EQ(h.collector().pendingBlockCount(), 0);
    EXPECT_EQ(h.collector().lastErrorMessage(), std::nullopt);
    const TodaySummary& summary = h.collector().todaySummary();
    EXPECT_EQ(summary.totalMinutes, 5); // 270 s round to 5 minutes
    ASSERT_EQ(summary.topApps.size(), 1);
    EXPECT_EQ(summary.topApps[0].name, appName);
}
