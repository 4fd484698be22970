// The sign-in and the next start on the desktops users have: no secret service; GNOME Keyring
// with its login keyring unlocked, as after a desktop login; and GNOME Keyring with no keyring
// yet, which asks for the new keyring's password in a window of its own (gcr's prompt) at the
// app's first save, answered with a password or cancelled through the pointer and keys. The
// real app on the local backend's program, under Xvfb with fcitx5, its screens read back through
// the OCR.

#include "DesktopAppTest.h"
#include "GnomeKeyring.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

enum class SecretService { none, unlockedKeyring, keyringAskingAnswered, keyringAskingCancelled };

const QString user = QStringLiteral("5A0C1D2E-0000-4000-8000-00000000E001");

class AppSecretService : public DesktopAppTest, public ::testing::WithParamInterface<SecretService> {
protected:
    // The keyring's prompt starts on demand, as the desktop's bus starts it.
    AppSecretService()
        : DesktopAppTest({ QStringLiteral("/usr/share/dbus-1/services/org.gnome.keyring.SystemPrompter.service") })
    {
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DesktopAppTest::SetUp());
        password = QStringLiteral("keyring-test-password");
        output.watch(backend, QStringLiteral("corvelfocus-backend"));

        // The account, and the AI service the local backend lacks as the hosted one answers it.
        QFile seed(work.filePath("seed.json"));
        ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
        seed.write(QStringLiteral(R"({"users": [{"email": "%1", "password": "%2", "id": "%3"}],
            "functions": {"ai-account": {"status": 200, "body": {"enabled": true, "primaryConnectionId": "c1",
            "connections": [{"id": "c1", "provider": "claude", "status": "connected", "billing_mode": "subscription",
            "ai_executors": {"name": "테스트 컴퓨터", "location": "mac"}}]}}}})")
                       .arg(email, password, user)
                       .toUtf8());
        seed.close();
        backend.start(builtProgram("corvelfocus-backend"), { "--port", "0", "--seed", seed.fileName() });
        ASSERT_TRUE(backend.waitForStarted(patienceMs));
        ASSERT_NO_FATAL_FAILURE(awaitBackend(backend));

        if (GetParam() != SecretService::none) {
            ASSERT_NO_FATAL_FAILURE(startKeyring());
        }
    }

    void TearDown() override
    {
        for (auto it = apps.rbegin(); it != apps.rend(); ++it) endProgram(**it);
        keyring.reset();
        endProgram(backend);
        output.expectNoQmlWarnings();
    }

    // GNOME Keyring on this test's bus, its keyrings in the profile as a user's are.
    void startKeyring()
    {
        auto env = environment();
        env.insert("HOME", profile.path());
        keyring = std::make_unique<GnomeKeyring>(
            bus, env, GetParam() == SecretService::unlockedKeyring ? GnomeKeyring::Login::unlocked : GnomeKeyring::Login::none);
        ASSERT_TRUE(keyring->isReady()) << "the keyring never took the secret service's name";
    }

    QProcess& startApp()
    {
        apps.push_back(std::make_unique<QProcess>());
        QProcess& app = *apps.back();
        output.watch(app, QStringLiteral("app %1").arg(apps.size()));
        app.setProcessEnvironment(environment());
        app.start(builtProgram("CorvelFocus"));
        return app;
    }

    // A screenshot's name for this setting.
    QString shot(const char* name) const
    {
        return QStringLiteral("%1-%2").arg(QString::fromUtf8(name)).arg(int(GetParam()));
    }

    // The dashboard proper, its pages in the sidebar; false when it never shows.
    bool showsTheDashboard(const QString& name)
    {
        return waitFor([&] {
            const auto window = viewableWindow("Corvel Focus");
            return window
                && screen.find(QRect(window->topLeft(), QSize(210, window->height())), QStringLiteral("프로젝트"), name).has_value();
        });
    }

    // Through the pointer and the keys. The prompt holds the keyboard to itself while it shows,
    // its first field with the caret. With a password: a click on the prompt, the password, Tab,
    // it again, Return for "Continue". Cancelled: a click on its "Cancel".
    void answerThePrompt(const WindowRect& prompt)
    {
        if (GetParam() == SecretService::keyringAskingAnswered) {
            input.click(prompt.rect.topLeft() + QPoint(24, 30));
            ASSERT_TRUE(waitFor(keyboardGrabbedElsewhere)) << "the prompt never took the keys";
            input.type(QStringLiteral("keyring-pw-1"));
            input.chord({ XK_Tab });
            input.type(QStringLiteral("keyring-pw-1"));
            input.chord({ XK_Return });
            return;
        }
        std::optional<QPoint> cancel;
        ASSERT_TRUE(waitFor([&] {
            // In the desktop's language.
            cancel = screen.find(prompt.rect, QStringLiteral("Cancel"), shot("keyring-prompt"));
            if (!cancel) cancel = screen.find(prompt.rect, QStringLiteral("취소"), shot("keyring-prompt"));
            return cancel.has_value();
        })) << "no Cancel on the prompt:\n" << screen.lastMiss.toStdString();
        input.click(*cancel);
    }

    bool keeps() const
    {
        return GetParam() == SecretService::unlockedKeyring || GetParam() == SecretService::keyringAskingAnswered;
    }
    bool asks() const { return GetParam() == SecretService::keyringAskingAnswered || GetParam() == SecretService::keyringAskingCancelled; }

    int todosTitled(const QString& title)
    {
        int count = 0;
        for (const QJsonValue& row : rowsOf("todos")) count += row.toObject().value("title").toString() == title;
        return count;
    }

    QProcess backend;
    std::unique_ptr<GnomeKeyring> keyring;
    std::vector<std::unique_ptr<QProcess>> apps;
};

} // namespace

// Signed in through the screen, the e-mail typed while the window's input method is in Hangul:
// the sign-in goes through and the dashboard shows whatever the keyring does, the app's window
// has the keyboard again once the keyring's window is gone, and the next start goes straight in
// when the session was kept, else asks again. A keyring that kept nothing is said on the
// dashboard.
TEST_P(AppSecretService, SignInAndTheNextStart)
{
    startApp();
    // No tray on this bus: the dashboard opens at start, on its sign-in screen.
    ASSERT_TRUE(waitFor([&] { return viewableWindow("Corvel Focus").has_value(); })) << "no dashboard window";
    const QRect window = *viewableWindow("Corvel Focus");
    const auto form = findSignInScreen(screen, window, shot("keyring-sign-in"));
    ASSERT_TRUE(form) << "no sign-in screen";

    // The window's input method in Hangul, as a Korean user left it: the e-mail (and the password)
    // typed still take Latin.
    ASSERT_TRUE(clickForKeys(input, form->email, { QStringLiteral("Corvel Focus") })) << "the dashboard never took the keys";
    ASSERT_TRUE(waitFor([&] { return !inputMethod.contexts("CorvelFocus").isEmpty(); })) << "the window has no input context";
    inputMethod.switchToHangul();
    input.type(email);
    input.click(form->password);
    input.type(password);
    input.click(form->button);
    ASSERT_TRUE(waitFor([&] { return signedIn(); })) << "the sign-in did not go through";

    if (asks()) {
        std::optional<WindowRect> prompt;
        ASSERT_TRUE(waitFor([&] { return (prompt = viewableWindowOfClass("Gcr-prompter")).has_value(); }))
            << "the keyring never asked:\n" << ScreenReader::joined(screen.read(window, shot("keyring-not-asked"))).toStdString();
        // The app goes on meanwhile: signed in, its dashboard under the prompt.
        ASSERT_NO_FATAL_FAILURE(answerThePrompt(*prompt));
        ASSERT_TRUE(waitFor([&] { return !viewableWindowOfClass("Gcr-prompter"); })) << "the prompt stayed";
    }
    ASSERT_TRUE(showsTheDashboard(shot("keyring-signed-in"))) << "the dashboard never showed after the sign-in";
    // The keyboard is the app's again, and its input method still in Hangul: a new to-do's title
    // composes without a switch.
    ASSERT_TRUE(waitFor([&] { return hasKeyboard(QStringLiteral("Corvel Focus")); })) << "the app's window was left without the keyboard";
    input.chord({ XK_Control_L, XK_n });
    ASSERT_TRUE(waitFor([&] { return !inputMethod.typingContext("CorvelFocus").isEmpty(); })) << "no new to-do's title field";
    EXPECT_EQ(inputMethod.currentInputMethod(), QStringLiteral("hangul")) << "the window's input method was not in Hangul";
    input.type(QStringLiteral("dkssud"));
    input.chord({ XK_Return });
    EXPECT_TRUE(waitFor([&] { return todosTitled(QStringLiteral("안녕")) == 1; })) << "the typed to-do never reached the backend";
    EXPECT_FALSE(viewableWindowOfClass("Gcr-prompter")) << "a keyring window showed";

    // The dashboard says when, and why, the keyring kept nothing.
    const QRect top(window.topLeft() + QPoint(210, 0), QSize(window.width() - 210, 160));
    const bool refused = GetParam() == SecretService::keyringAskingCancelled;
    if (refused) {
        EXPECT_TRUE(waitFor([&] { return screen.find(top, QStringLiteral("로그인이 보관되지 않았어요"), shot("keyring-notice"), /*enlarge=*/2).has_value(); }))
            << "no word of the session not kept:\n" << screen.lastMiss.toStdString();
    } else {
        EXPECT_FALSE(screen.find(top, QStringLiteral("보관되지 않았어요"), shot("keyring-no-notice")));
    }

    // The next start.
    apps.front()->terminate();
    ASSERT_TRUE(apps.front()->waitForFinished(patienceMs));
    startApp();
    ASSERT_TRUE(waitFor([&] { return viewableWindow("Corvel Focus").has_value(); })) << "no dashboard window at the next start";
    if (keeps()) {
        EXPECT_TRUE(showsTheDashboard(shot("keyring-next-start"))) << "the next start did not go straight in";
    } else {
        EXPECT_TRUE(findSignInScreen(screen, *viewableWindow("Corvel Focus"), shot("keyring-next-start-sign-in")))
            << "the next start did not ask for the sign-in";
    }
    EXPECT_FALSE(viewableWindowOfClass("Gcr-prompter")) << "the keyring asked again";
}

// Each a suite of its own, so the four run side by side.
INSTANTIATE_TEST_SUITE_P(WithoutSecretService, AppSecretService, ::testing::Values(SecretService::none));
INSTANTIATE_TEST_SUITE_P(UnlockedKeyring, AppSecretService, ::testing::Values(SecretService::unlockedKeyring));
INSTANTIATE_TEST_SUITE_P(KeyringAskingAnswered, AppSecretService, ::testing::Values(SecretService::keyringAskingAnswered));
INSTANTIATE_TEST_SUITE_P(KeyringAskingCancelled, AppSecretService, ::testing::Values(SecretService::keyringAskingCancelled));
