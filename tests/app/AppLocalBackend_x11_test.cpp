// The program as a user meets it without a hosted backend: the real backend program on a data
// file, the real app against it under Xvfb, driven through the X server as a user would (keys
// and clicks through the XTEST extension, links through a second launch), its screens read back
// through the OCR.

#include "DesktopAppTest.h"
#include "StandInTrayWatcher.h"

#include "core/UserDefaults.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QtCore/qtestsupport_core.h>

#include <gtest/gtest.h>

#include <csignal>

using namespace corvel;
using namespace corvel::test;

namespace {

// Texts a page shows only when something failed.
const QStringList failureTexts { QStringLiteral("못했어요"), QStringLiteral("(404)"), QStringLiteral("(501)"),
                                 QStringLiteral("쓸 수 없는 기능"), QStringLiteral("문제가 생겼어요") };

class AppOnLocalBackend : public DesktopAppTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DesktopAppTest::SetUp());
        dataFile = work.filePath("data/backend.sqlite");
        // The AI service the local backend lacks: a ready connection, as the hosted one answers.
        QFile seed(work.filePath("ai.json"));
        ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
        seed.write(R"({"functions": {"ai-account": {"status": 200, "body": {"enabled": true, "primaryConnectionId": "c1",
            "connections": [{"id": "c1", "provider": "claude", "status": "connected", "billing_mode": "subscription",
            "ai_executors": {"name": "테스트 컴퓨터", "location": "mac"}}]}}}})");
        seed.close();
        output.watch(app, QStringLiteral("app"));
        output.watch(second, QStringLiteral("second launch"));
    }

    void TearDown() override
    {
        for (QProcess* p : { &app, &second, &backend }) {
            if (p->state() == QProcess::NotRunning) continue;
            p->kill();
            p->waitForFinished(5000);
        }
        output.expectNoQmlWarnings();
    }

    // Starts the backend program on the data file; `port` 0 the first time, then the same one.
    void startBackend(quint16 port, bool firstAccount)
    {
        QStringList arguments { "--port", QString::number(port), "--data", dataFile, "--seed", work.filePath("ai.json") };
        if (firstAccount) arguments << "--first-account" << email;
        backend.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        backend.start(builtProgram("corvelfocus-backend"), arguments);
        ASSERT_TRUE(backend.waitForStarted(patienceMs));
        url.clear();
        ASSERT_TRUE(waitFor([&] {
            while (backend.canReadLine()) {
                const QString line = QString::fromUtf8(backend.readLine()).trimmed();
                if (line.startsWith("account ")) password = line.section(' ', 3, 3);
                if (line.startsWith("listening on ")) {
                    url = line.section(' ', 2, 2);
                    anonKey = line.section(' ', -1);
                }
            }
            return !url.isEmpty() || backend.state() == QProcess::NotRunning;
        }));
        ASSERT_FALSE(url.isEmpty()) << "the backend did not start";
    }

    // The app itself (`process` app), or a later launch that hands its arguments to it.
    void startApp(QProcess& process, const QStringList& arguments = {})
    {
        process.setProcessEnvironment(environment());
        process.start(builtProgram("CorvelFocus"), arguments);
        ASSERT_TRUE(process.waitForStarted(patienceMs));
    }


    QList<RecognizedLine> read(const QRect& area, const QString& name, int enlarge = 1)
    {
        return screen.read(area, name, enlarge);
    }
    static QString joined(const QList<RecognizedLine>& lines) { return ScreenReader::joined(lines); }

    // Waits for the page to settle, then fails when it shows a failure.
    void expectNoFailureOn(const QRect& area, const QString& name)
    {
        QTest::qWait(1500);
        const QString text = joined(read(area, name));
        for (const QString& failure : failureTexts)
            EXPECT_FALSE(text.contains(failure)) << name.toStdString() << " shows a failure:\n" << text.toStdString();
    }

    std::optional<QPoint> find(const QRect& area, const QString& text, const QString& name)
    {
        const auto at = screen.find(area, text, name);
        lastMiss = screen.lastMiss;
        return at;
    }

    QString lastRoute() const
    {
        return UserDefaults(profile.filePath("config/CorvelFocus/defaults.json")).text("dashboard.lastRoute").value_or(QString());
    }

    QString dataFile;
    QProcess backend;
    QProcess app;
    QProcess second;
    QString lastMiss; // what the OCR read where find() found nothing
};

} // namespace

TEST_F(AppOnLocalBackend, SignsInOpensEveryPageWithoutAFailureAndKeepsATodoThroughABackendKill)
{
    StandInTrayWatcher watcher;
    QDBusConnection connection = bus.connect("watcher");
    ASSERT_TRUE(watcher.serveOn(connection));

    ASSERT_NO_FATAL_FAILURE(startBackend(0, true));
    ASSERT_FALSE(password.isEmpty()) << "no first account";
    const quint16 port = QUrl(url).port();
    ASSERT_NO_FATAL_FAILURE(startApp(app));
    ASSERT_TRUE(waitFor([&] { return !watcher.m_items.isEmpty(); })) << "the tray item never registered";

    // Signed out: the dashboard shows the sign-in screen. A second launch brings it forward, as
    // starting the program from the applications menu again does.
    ASSERT_NO_FATAL_FAILURE(startApp(second));
    EXPECT_TRUE(second.waitForFinished(patienceMs));
    ASSERT_TRUE(waitFor([&] { return viewableWindow("Corvel Focus").has_value(); })) << "no dashboard window";
    QRect window = *viewableWindow("Corvel Focus");
    QTest::qWait(1500);
    const auto signIn = findSignInScreen(screen, window, "local-sign-in");
    ASSERT_TRUE(signIn) << "no sign-in screen";
    ASSERT_TRUE(signInThroughTheScreen(input, *signIn, email, password)) << "the dashboard never took the keys";

    // Signed in, with the AI ready: the dashboard proper, its pages in the sidebar.
    const QRect sidebar(window.topLeft(), QSize(210, window.height()));
    ASSERT_TRUE(waitFor([&] { return find(sidebar, QStringLiteral("프로젝트"), "local-signed-in").has_value(); }))
        << "the dashboard never showed after the sign-in";

    // Every page, from the sidebar.
    const struct {
        const char* route;
        const char* title;
    } pages[] { { "plan", "할일" }, { "projects", "프로젝트" }, { "goals", "목표" },
                { "record", "기록" }, { "dayPlan", "하루 계획" }, { "settings", "설정" } };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.route);
        const auto at = find(sidebar, QString::fromUtf8(page.title), "local-sidebar");
        if (!at) {
            ADD_FAILURE() << "no sidebar entry " << page.title << " in:\n" << lastMiss.toStdString();
            continue;
        }
        input.click(*at);
        EXPECT_TRUE(waitFor([&] { return lastRoute() == QLatin1String(page.route); })) << lastRoute().toStdString();
        expectNoFailureOn(window, QStringLiteral("local-page-") + page.route);
    }

    // Every settings tab. The list shows the chosen tab's title in black and the others in a
    // grey the OCR does not read: the tabs sit one row apart below "계정", each opening a page
    // headed by its title.
    // The route changes before a busy machine has painted the page it names.
    const QRect tabs(window.topLeft() + QPoint(210, 100), QSize(180, 300));
    std::optional<QPoint> account;
    waitFor([&] { return (account = find(tabs, QStringLiteral("계정"), QStringLiteral("local-settings-tabs"))).has_value(); });
    ASSERT_TRUE(account) << "no settings tab list:\n" << lastMiss.toStdString();
    const QRect content(window.topLeft() + QPoint(390, 100), QSize(window.width() - 390, 140));
    // A word of each page's top the OCR reads well (it takes "AI" for "Al").
    const char* pageWords[] { "계정", "실행", "권한", "캘린더", "기록 중인", "화면 기록", "시작", "버전" };
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(pageWords[i]);
        input.click(*account + QPoint(0, 28 * i));
        // Each tab's page is made anew when it shows, which takes a moment on a busy machine.
        EXPECT_TRUE(waitFor([&] {
            return find(content, QString::fromUtf8(pageWords[i]), QStringLiteral("local-settings-header")).has_value();
        })) << "the tab's page did not open:\n" << lastMiss.toStdString();
        expectNoFailureOn(window, QStringLiteral("local-settings-%1").arg(i));
    }

    // The tray panel, the quick-add panel and the widget mode.
    QDBusMessage activate = QDBusMessage::createMethodCall(watcher.m_senders.first(), "/StatusNotifierItem",
                                                           "org.kde.StatusNotifierItem", "Activate");
    activate << 10 << 10;
    connection.call(activate, QDBus::NoBlock);
    ASSERT_TRUE(waitFor([&] { return viewableWindow("Corvel Focus Tray").has_value(); })) << "no tray panel";
    expectNoFailureOn(*viewableWindow("Corvel Focus Tray"), QStringLiteral("local-tray-panel"));
    input.chord({ XK_Escape });
    // Keys reach the program through the input method, a click straight: the panel goes first.
    ASSERT_TRUE(waitFor([&] { return !viewableWindow("Corvel Focus Tray"); })) << "Escape left the tray panel open";

    // The menu command's keys; a click on the sidebar's empty middle gives the window the keys.
    ASSERT_TRUE(clickForKeys(input, window.topLeft() + QPoint(100, 450), {"Corvel Focus"})) << "the dashboard never took the keys";
    input.chord({ XK_Control_L, XK_Alt_L, XK_m });
    ASSERT_TRUE(waitFor([&] { return viewableWindow("Corvel Focus Widget").has_value(); })) << "no widget-mode window";
    expectNoFailureOn(*viewableWindow("Corvel Focus Widget"), QStringLiteral("local-widget-mode"));

    ASSERT_NO_FATAL_FAILURE(startApp(second, { QStringLiteral("corvelfocus://add") }));
    EXPECT_TRUE(second.waitForFinished(patienceMs));
    ASSERT_TRUE(waitFor([&] { return viewableWindow("Corvel Focus Quick Add").has_value(); })) << "no quick-add panel";
    const QRect quickAdd = *viewableWindow("Corvel Focus Quick Add");
    expectNoFailureOn(quickAdd, QStringLiteral("local-quick-add"));

    // A to-do typed into the quick-add panel is on the backend's disk: a killed backend started
    // again on the same file still has it.
    const QString title = QStringLiteral("Buy milk %1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(giveKeysTo(input, "Corvel Focus Quick Add")) << "the quick-add panel never took the keys";
    input.type(title);
    input.chord({ XK_Return });
    auto hasTodo = [&] {
        for (const QJsonValue& row : rowsOf("todos"))
            if (row.toObject().value("title").toString() == title) return true;
        return false;
    };
    ASSERT_TRUE(waitFor(hasTodo)) << "the typed to-do never reached the backend";
    ::kill(pid_t(backend.processId()), SIGKILL);
    ASSERT_TRUE(backend.waitForFinished(patienceMs));
    ASSERT_NO_FATAL_FAILURE(startBackend(quint16(port), false));
    EXPECT_TRUE(hasTodo()) << "the to-do was lost with the killed backend";

    app.terminate();
    EXPECT_TRUE(app.waitForFinished(patienceMs));
    connection.unregisterService("org.kde.StatusNotifierWatcher");
}

