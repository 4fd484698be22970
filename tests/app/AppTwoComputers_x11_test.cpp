// Two computers of one person on a shared PostgreSQL database, as the real programs run them:
// each app in a profile of its own starts its own backend over the database, and the person
// signs in on each through the screen with the keys.

#include "DesktopAppTest.h"
#include "SharedDatabaseRig.h"

#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtCore/qtestsupport_core.h>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

class AppsOnSharedDatabase : public DesktopAppTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DesktopAppTest::SetUp());
        ASSERT_TRUE(rig.error().isEmpty()) << rig.error().toStdString();
        password = QStringLiteral("two-computers-password");
        login = rig.addAccount(email, QUuid::createUuid(), password);
        prepareProfile(secondProfile.path());
    }

    void TearDown() override
    {
        for (QProcess* p : { &first, &second, &launch }) endProgram(*p);
        output.expectNoQmlWarnings();
    }

    // A computer's start of the app as scripts/run --database makes it: no backend named, the
    // app runs its own over the database on a port of its own, as the person's login.
    QProcessEnvironment computer(const QString& home) const
    {
        auto env = programEnvironment(home, bus.address(), {}, {});
        for (const QString& name : env.keys())
            if (name.startsWith(QLatin1String("CORVEL_"))) env.remove(name);
        env.insert("HOME", home);
        HangulInputMethod::addTo(env);
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        env.insert("CORVEL_LOCAL_BACKEND_PORT", QString::number(probe.serverPort()));
        env.insert("CORVEL_DATABASE", rig.conninfo(login));
        return env;
    }

    void start(QProcess& process, const QString& name, const QProcessEnvironment& env, const QStringList& arguments = {})
    {
        output.watch(process, name);
        process.setProcessEnvironment(env);
        process.start(builtProgram("CorvelFocus"), arguments);
        ASSERT_TRUE(process.waitForStarted(patienceMs));
    }

    // Signs in through the dashboard the app opened (no tray here), and answers its window.
    std::optional<QRect> signIn(const QString& name)
    {
        std::optional<QRect> window;
        if (!waitFor([&] { return (window = viewableWindow("Corvel Focus")).has_value(); })) {
            ADD_FAILURE() << name.toStdString() << ": no dashboard window";
            return std::nullopt;
        }
        QTest::qWait(1500);
        const auto form = findSignInScreen(screen, *window, name + "-sign-in");
        if (!form) {
            ADD_FAILURE() << name.toStdString() << ": no sign-in screen";
            return std::nullopt;
        }
        if (!signInThroughTheScreen(input, *form, email, password)) {
            ADD_FAILURE() << name.toStdString() << ": the dashboard never took the keys";
            return std::nullopt;
        }
        const QRect sidebar(window->topLeft(), QSize(210, window->height()));
        if (!waitFor([&] { return screen.find(sidebar, QStringLiteral("프로젝트"), name + "-signed-in").has_value(); })) {
            ADD_FAILURE() << name.toStdString() << ": the dashboard never showed after the sign-in:\n"
                          << ScreenReader::joined(screen.read(*window, name + "-not-signed-in")).toStdString();
            return std::nullopt;
        }
        return window;
    }

    SharedDatabaseRig rig;
    QString login;
    QTemporaryDir secondProfile;
    QProcess first;
    QProcess second;
    QProcess launch;
};

} // namespace

TEST_F(AppsOnSharedDatabase, ATodoTypedOnOneComputerShowsOnTheOther)
{
    const QProcessEnvironment one = computer(profile.path());
    ASSERT_NO_FATAL_FAILURE(start(first, "first computer", one));
    ASSERT_TRUE(signIn("first"));

    // Typed into the first computer's quick-add panel.
    ASSERT_NO_FATAL_FAILURE(start(launch, "first computer's link", one, { QStringLiteral("corvelfocus://add") }));
    EXPECT_TRUE(launch.waitForFinished(patienceMs));
    ASSERT_TRUE(waitFor([&] { return viewableWindow("Corvel Focus Quick Add").has_value(); })) << "no quick-add panel";
    const QRect panel = *viewableWindow("Corvel Focus Quick Add");
    // Keys sent before the panel has settled find no field.
    QTest::qWait(1500);
    const QString title = QStringLiteral("Buy oat milk %1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(giveKeysTo(input, "Corvel Focus Quick Add")) << "the quick-add panel never took the keys";
    input.type(title);
    ASSERT_TRUE(waitFor([&] { return screen.find(panel, QStringLiteral("Buy oat"), "first-quick-add-typed").has_value(); }))
        << "the typed title is not in the panel:\n" << screen.lastMiss.toStdString();
    input.chord({ XK_Return });
    ASSERT_TRUE(waitFor([&] {
        return rig.asOwner("select count(*) from public.todos where title = $1", { title }).rows.value(0).value(0) == QByteArray("1");
    })) << "the typed to-do never reached the database";
    endProgram(first);

    // The second computer, started after it and signed in on its own, shows it in its focus list.
    ASSERT_NO_FATAL_FAILURE(start(second, "second computer", computer(secondProfile.path())));
    const auto window = signIn("second");
    ASSERT_TRUE(window);
    EXPECT_TRUE(waitFor([&] { return screen.find(*window, QStringLiteral("Buy oat"), "second-focus-list").has_value(); }))
        << "the first computer's to-do is not on the second's dashboard:\n"
        << screen.lastMiss.toStdString();
}
