#include "AppFixture.h"
#include "FitsWindow.h"
#include "OnboardingRig.h"
#include "InputMethodKeys.h"
#include "QmlScene.h"
#include "RunSync.h"

#include "ai/AISetupGateModel.h"
#include "app/DashboardContent.h"
#include "backend/SupabaseSync.h"
#include "settings/OnboardingAuthenticating.h"
#include "settings/SessionKeepingNotice.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>

using namespace corvel;
using namespace corvel::test;
using Step = OnboardingViewModel::Step;

namespace {

// Keys as a keyboard sends them to the focused field.
void typeText(QQuickWindow& window, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QGuiApplication::sendEvent(&window, &press);
        QGuiApplication::sendEvent(&window, &release);
    }
}

QStringList* g_log = nullptr;
QtMessageHandler g_previous = nullptr;

void recordEverything(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (g_log) g_log->append(text);
    if (g_previous) g_previous(type, context, text);
}

} // namespace

class OnboardingViewTest : public AppFixture, public OnboardingRig {
protected:
    OnboardingViewTest()
        : content(environment)
    {
    }

    QVariantMap properties() { return {{"model", QVariant::fromValue(&model())}, {"aiSetup", QVariant::fromValue(content.aiSetup())}}; }

    DashboardContent content;
};

TEST_F(OnboardingViewTest, EveryStepInBothAppearances)
{
    const struct {
        const char* name;
        bool screen, windows, existingProject;
        AIScript::Answer answer;
        Step step;
    } steps[] = {
        {"onboarding-screen", false, false, false, AIScript::Answer::yes, Step::screenRecording},
        {"onboarding-windows", true, false, false, AIScript::Answer::yes, Step::accessibility},
        {"onboarding-projects", true, true, false, AIScript::Answer::yes, Step::projects},
        {"onboarding-ai", true, true, true, AIScript::Answer::no, Step::ai},
        {"onboarding-done", true, true, true, AIScript::Answer::yes, Step::done},
    };
    for (const auto appearance : {Appearance::Light, Appearance::Dark}) {
        {
            QmlScene scene(appearance, QSize(860, 620));
            auto* root = scene.load("settings/OnboardingView.qml", properties(), true);
            ASSERT_TRUE(root) << scene.warnings().join('\n').toStdString();
            scene.settle(100);
            EXPECT_EQ(model().step(), Step::login);
            ASSERT_TRUE(findItem(root, "onboarding-sign-in"));
            EXPECT_FALSE(findItem(root, "onboarding-session-notice")->isVisible());
            EXPECT_TRUE(findItem(root, "onboarding-mark-0")->width() > findItem(root, "onboarding-mark-1")->width());
            scene.screenshot("onboarding-login");
            EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join('\n').toStdString();
        }
        for (const auto& s : steps) {
            SCOPED_TRACE(s.name);
            OnboardingRig rig;
            rig.probe.screenRecording = s.screen;
            rig.probe.accessibility = s.windows;
            if (s.existingProject) rig.projects->projects = {existingProject()};
            rig.ai.answers = {s.answer};
            rig.auth->signedIn = true;
            rig.model().addProjectDraft();
            rig.model().projectDrafts()->setName(0, QStringLiteral("사이드 프로젝트"));
            QmlScene scene(appearance, QSize(860, 620));
            auto* root = scene.load("settings/OnboardingView.qml",
                                    {{"model", QVariant::fromValue(&rig.model())},
                                     {"aiSetup", QVariant::fromValue(content.aiSetup())}},
                                    true);
            ASSERT_TRUE(root) << scene.warnings().join('\n').toStdString();
            ASSERT_TRUE(waitUntil([&] { return rig.model().step() == s.step; }));
            scene.settle(150);
            scene.screenshot(s.name);
            EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join('\n').toStdString();
        }
    }
}

// A desktop with no way in says so and offers no button; on GNOME "허용하기" grants both
// permissions from the app, on KDE Plasma the screen's; on X11 the window step sends the user to
// the desktop's settings.
TEST_F(OnboardingViewTest, PermissionStepsPerDesktop)
{
    const struct {
        Desktop desktop;
        bool screenGranted;
        Step step;
        bool note, allow, openSettings;
        const char* screenshot;
    } cases[] = {
        {Desktop::OtherWayland, false, Step::screenRecording, true, false, false, "onboarding-unsupported-desktop"},
        {Desktop::Gnome, false, Step::screenRecording, false, true, false, "onboarding-gnome-screen"},
        {Desktop::Gnome, true, Step::accessibility, false, true, false, "onboarding-gnome-windows"},
        {Desktop::X11, true, Step::accessibility, false, false, true, nullptr},
        // KDE Plasma: where KWin refused its capture, "허용하기" asks for the portal's sharing;
        // its settings hold nothing to open.
        {Desktop::Plasma, false, Step::screenRecording, false, true, false, "onboarding-plasma-screen"},
        {Desktop::Plasma, true, Step::accessibility, false, true, false, nullptr},
    };
    auth->signedIn = true;
    for (const auto& c : cases) {
        for (const auto appearance : {Appearance::Light, Appearance::Dark}) {
            resetModel();
            desktop = c.desktop;
            probe.screenRecording = c.screenGranted;
            trayHost.off = true;
            trayHost.switchedOn = 0;
            QmlScene scene(appearance, QSize(860, 620));
            auto* root = scene.load("settings/OnboardingView.qml", properties(), true);
            ASSERT_TRUE(root) << scene.warnings().join('\n').toStdString();
            ASSERT_TRUE(waitUntil([&] { return model().step() == c.step; }));
            scene.settle(100);
            auto* note = findItem(root, "onboarding-unsupported-desktop");
            ASSERT_TRUE(note);
            EXPECT_EQ(note->isVisible(), c.note);
            EXPECT_EQ(note->property("text").toString(), OnboardingViewModel::unsupportedDesktopMessage());
            EXPECT_EQ(findItem(root, "onboarding-allow")->isVisible(), c.allow);
            EXPECT_EQ(findItem(root, "onboarding-open-settings")->isVisible(), c.openSettings);
            // The screen step of GNOME and Plasma says what the portal's dialog asks (on Plasma: where
            // KWin refused its capture); elsewhere there is no dialog to explain.
            auto* screenNote = findItem(root, "onboarding-screen-note");
            ASSERT_TRUE(screenNote);
            EXPECT_EQ(screenNote->isVisible(), (c.desktop == Desktop::Plasma || c.desktop == Desktop::Gnome)
                                                   && c.step == Step::screenRecording);
            if (c.allow) {
                scene.click(*findItem(root, "onboarding-allow"));
                EXPECT_EQ(requester.requests.value(0), c.step == Step::screenRecording ? PermissionKind::screenRecording
                                                                                       : PermissionKind::accessibility);
            }
            // Where GNOME's tray is installed but off, the step offers to switch it on.
            if (c.desktop == Desktop::Gnome && c.step == Step::accessibility) {
                auto* tray = findItem(root, "onboarding-tray-host");
                ASSERT_TRUE(tray);
                EXPECT_TRUE(waitUntil([&] { return tray->isVisible(); }));
                scene.click(*findItem(root, "onboarding-tray-host-on"));
                EXPECT_TRUE(waitUntil([&] { return !tray->isVisible(); }));
                EXPECT_EQ(trayHost.switchedOn, 1);
            }
            if (c.screenshot) scene.screenshot(c.screenshot);
            EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join('\n').toStdString();
        }
    }
}

TEST_F(OnboardingViewTest, TypingAndPressingSignInSignsInAgainstTheBackendWithoutLoggingThePassword)
{
    // A signed-out backend owner on the fake backend, behind the onboarding's own sign-in.
    auto sync = makeTestSync(harness.backend, std::nullopt, harness.device, &harness.defaults);
    otherAuth = std::make_shared<SupabaseOnboardingAuth>(*sync);
    probe.screenRecording = true;
    const QString password = QStringLiteral("pw-4f9c2-unique");
    harness.backend.addUser(QStringLiteral("new@example.com"), password);

    QmlScene scene(Appearance::Light, QSize(860, 620));
    QStringList log;
    g_log = &log;
    g_previous = qInstallMessageHandler(recordEverything);
    auto* root = scene.load("settings/OnboardingView.qml", properties(), true);
    ASSERT_TRUE(root) << scene.warnings().join('\n').toStdString();
    scene.settle();

    scene.click(*findItem(root, "onboarding-email"));
    typeText(scene.window(), QStringLiteral("new@example.com"));
    scene.click(*findItem(root, "onboarding-password"));
    typeText(scene.window(), password);
    EXPECT_EQ(model().email(), QStringLiteral("new@example.com"));
    EXPECT_EQ(model().password(), password);
    scene.click(*findItem(root, "onboarding-sign-in"));
    EXPECT_TRUE(waitUntil([&] { return model().step() == Step::accessibility; }));
    EXPECT_TRUE(sync->isSignedIn());
    EXPECT_EQ(model().password(), QString());
    scene.settle();

    qInstallMessageHandler(g_previous);
    g_log = nullptr;
    for (const QString& line : std::as_const(log)) EXPECT_FALSE(line.contains(password)) << line.toStdString();
    EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join('\n').toStdString();
}

// A user signs in from the keyboard alone: Return in the e-mail goes to the password, Return
// there signs in.
TEST_F(OnboardingViewTest, ReturnInTheFieldsSignsInFromTheKeyboard)
{
    auto sync = makeTestSync(harness.backend, std::nullopt, harness.device, &harness.defaults);
    otherAuth = std::make_shared<SupabaseOnboardingAuth>(*sync);
    probe.screenRecording = true;
    harness.backend.addUser(QStringLiteral("keys@example.com"), QStringLiteral("pw-keys-only"));

    QmlScene scene(Appearance::Light, QSize(860, 620));
    auto* root = scene.load("settings/OnboardingView.qml", properties(), true);
    ASSERT_TRUE(root) << scene.warnings().join('\n').toStdString();
    scene.settle();
    const auto pressReturn = [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QGuiApplication::sendEvent(&scene.window(), &press);
        QGuiApplication::sendEvent(&scene.window(), &release);
        scene.settle(50);
    };

    scene.click(*findItem(root, "onboarding-email"));
    typeText(scene.window(), QStringLiteral("keys@example.com"));
    pressReturn();
    EXPECT_TRUE(findItem(root, "onboarding-password")->hasActiveFocus());
    EXPECT_EQ(model().step(), Step::login);
    typeText(scene.window(), QStringLiteral("pw-keys-only"));
    pressReturn();
    EXPECT_TRUE(waitUntil([&] { return model().step() == Step::accessibility; }));
    EXPECT_TRUE(sync->isSignedIn());
    scene.settle();
    EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join('\n').toStdString();
}

// Typed through a Korean input method, the field's last syllable is still composing when the
// user moves to the next field or presses "로그인": what the field shows is what is kept.
TEST_F(OnboardingViewTest, AComposingSyllableIsKeptWhenTheFieldIsLeft)
{
    QmlScene scene(Appearance::Light, QSize(860, 620));
    auto* root = scene.load("settings/OnboardingView.qml", properties(), true);
    ASSERT_TRUE(root) << scene.warnings().join('\n').toStdString();
    scene.settle();
    scene.click(*findItem(root, "onboarding-email"));
    sendInputMethod(scene.window(), QString(), QStringLiteral("회"));
    sendInputMethod(scene.window(), QStringLiteral("회"), QStringLiteral("의"));
    scene.click(*findItem(root, "onboarding-password"));
    EXPECT_EQ(model().email(), QStringLiteral("회의"));
    EXPECT_EQ(findItem(root, "onboarding-email")->property("text").toString(), QStringLiteral("회의"));
    EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join('\n').toStdString();
}

TEST_F(OnboardingViewTest, SigningInWhileTheBackendCannotBeReachedSaysTheConnectionFailed)
{
    auto sync = makeTestSync(harness.backend, std::nullopt, harness.device, &harness.defaults);
    otherAuth = std::make_shared<SupabaseOnboardingAuth>(*sync);
    harness.backend.addUser(QStringLiteral("new@example.com"), QStringLiteral("right"));
    // The backend hangs up on every sign-in, as a stopped one refuses it.
    harness.backend.fail(FakeBackend::Failure::Disconnect, QStringLiteral("/auth/v1"), -1);

    QmlScene scene(Appearance::Light, QSize(860, 620));
    auto* root = scene.load("settings/OnboardingView.qml", properties(), true);
    ASSERT_TRUE(root) << scene.warnings().join('\n').toStdString();
    scene.settle();
    model().setEmail(QStringLiteral("new@example.com"));
    model().setPassword(QStringLiteral("right"));
    scene.click(*findItem(root, "onboarding-sign-in"));
    ASSERT_TRUE(waitUntil([&] { return !model().errorMessage().isEmpty(); }));
    EXPECT_EQ(model().errorMessage(), QStringLiteral("서버에 연결하지 못했어요. 네트워크 연결을 확인해 주세요."));
    EXPECT_EQ(model().step(), Step::login);
    EXPECT_FALSE(sync->isSignedIn());
    scene.settle();
    scene.screenshot("onboarding-sign-in-offline");
    EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join('\n').toStdString();
}

TEST_F(OnboardingViewTest, ClosingButtonsFinishThroughTheGateOnce)
{
    probe.screenRecording = true;
    probe.accessibility = true;
    projects->projects = {existingProject()};
    auth->signedIn = true;
    QmlScene scene(Appearance::Dark, QSize(860, 620));
    auto* root = scene.load("settings/OnboardingView.qml", properties(), true);
    ASSERT_TRUE(root);
    ASSERT_TRUE(waitUntil([&] { return model().step() == Step::done; }));
    scene.settle();
    scene.click(*findItem(root, "onboarding-open-day-plan"));
    scene.click(*findItem(root, "onboarding-later"));
    EXPECT_EQ(finishes, QList<bool>{true});
}

// Without a secret service, or with a keyring that kept nothing, the sign-in holds only until the
// program ends: the screen says so, why, and what keeps it.
TEST_F(OnboardingViewTest, WithoutAKeptSession_TheSignInSaysSoAndWhy)
{
    const struct {
        SessionKeeping keeping;
        const char* hint;
        const char* shot;
    } cases[] { { SessionKeeping::noService, "gnome-keyring", "onboarding-login-no-secret-service" },
                { SessionKeeping::refused, "키링 창을 취소", "onboarding-login-keyring-refused" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shot);
        auth->keeping = c.keeping;
        QmlScene scene(Appearance::Light, QSize(860, 620));
        auto* root = scene.load("settings/OnboardingView.qml", properties(), true);
        ASSERT_TRUE(root) << scene.warnings().join('\n').toStdString();
        scene.settle(100);
        QQuickItem* notice = findItem(root, "onboarding-session-notice");
        ASSERT_TRUE(notice);
        EXPECT_TRUE(notice->isVisible());
        const QString text = notice->property("text").toString();
        EXPECT_EQ(text, SessionKeepingNotice::message(c.keeping));
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.hint)));
        // Inside the window, under the sign-in button.
        const QRectF box = notice->mapRectToScene(QRectF(0, 0, notice->width(), notice->height()));
        EXPECT_TRUE(QRectF(0, 0, 860, 620).contains(box)) << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
        EXPECT_GT(box.top(), findItem(root, "onboarding-sign-in")->mapToScene(QPointF(0, 0)).y());
        EXPECT_LT(box.bottom(), findItem(root, "onboarding-mark-0")->mapToScene(QPointF(0, 0)).y()) << "over the step marks";
        // As wide as the fields above it: the column keeps its width, and the two sentences
        // take three lines in it.
        EXPECT_LE(notice->width(), findItem(root, "onboarding-email")->width() + 0.5);
        EXPECT_LE(notice->property("lineCount").toInt(), 3);
        scene.screenshot(QString::fromUtf8(c.shot));
        EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join('\n').toStdString();
    }
}

// The sign-in offers only what the backend in use can do: the backend this computer runs has no
// browser sign-in page, so there the e-mail and password are the sign-in and its button the main
// one. Elsewhere the browser sign-in says in the window what came of it.
TEST_F(OnboardingViewTest, SignIn_OffersOnlyWhatTheBackendCanDo)
{
    for (const auto appearance : {Appearance::Light, Appearance::Dark}) {
        OnboardingRig local;
        local.backendBaseURL = QUrl(QStringLiteral("http://127.0.0.1:54321"));
        local.aiService = false;
        QmlScene scene(appearance, kDefaultWindowSize);
        auto* root = scene.load("settings/OnboardingView.qml",
                                {{"model", QVariant::fromValue(&local.model())}, {"aiSetup", QVariant::fromValue(content.aiSetup())}},
                                true);
        ASSERT_TRUE(root) << scene.warnings().join('\n').toStdString();
        scene.settle(100);
        EXPECT_FALSE(findItem(root, "onboarding-browser-sign-in")->isVisible());
        EXPECT_FALSE(findItem(root, "onboarding-sign-in")->isVisible());
        EXPECT_TRUE(findItem(root, "onboarding-sign-in-main")->isVisible());
        local.model().openBrowserSignIn();
        EXPECT_TRUE(local.urls.opened.isEmpty());
        EXPECT_EQ(itemsOffWindow(scene.window()), QStringList());
        scene.screenshot("onboarding-login-local-backend");
        EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join('\n').toStdString();
    }

    for (const bool opens : {true, false}) {
        OnboardingRig hosted;
        hosted.urls.opens = opens;
        QmlScene scene(Appearance::Light, kDefaultWindowSize);
        auto* root = scene.load("settings/OnboardingView.qml",
                                {{"model", QVariant::fromValue(&hosted.model())}, {"aiSetup", QVariant::fromValue(content.aiSetup())}},
                                true);
        ASSERT_TRUE(root);
        scene.settle(100);
        QQuickItem* browser = findItem(root, "onboarding-browser-sign-in");
        ASSERT_TRUE(browser->isVisible());
        scene.click(*browser);
        scene.settle();
        EXPECT_EQ(hosted.urls.opened.size(), 1);
        QQuickItem* notice = findItem(root, "onboarding-browser-notice");
        EXPECT_TRUE(notice->isVisible());
        EXPECT_EQ(notice->property("text").toString(),
                  opens ? OnboardingViewModel::browserOpenedMessage : OnboardingViewModel::browserFailedMessage);
        EXPECT_EQ(itemsOffWindow(scene.window()), QStringList());
        scene.screenshot(opens ? "onboarding-login-browser-opened" : "onboarding-login-browser-failed");
        EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join('\n').toStdString();
    }
}

// The e-mail field takes Latin letters past the input method; "+ 하나 더" gives the keys to the
// new row; the projects step promises AI only where the backend has it.
TEST_F(OnboardingViewTest, LatinEmail_OneMoreTakesTheKeys_AIOnlyWhereThereIsOne)
{
    QmlScene login(Appearance::Light, kDefaultWindowSize);
    auto* form = login.load("settings/OnboardingView.qml", properties(), true);
    ASSERT_TRUE(form);
    QQuickItem* email = findItem(form, "onboarding-email");
    EXPECT_TRUE(email->property("inputMethodHints").toInt() & Qt::ImhEmailCharactersOnly);
    EXPECT_TRUE(email->property("latinOnly").toBool());

    for (const bool ai : {true, false}) {
        OnboardingRig rig;
        rig.grantBoth();
        rig.auth->signedIn = true;
        rig.aiService = ai;
        QmlScene scene(Appearance::Light, kDefaultWindowSize);
        auto* root = scene.load("settings/OnboardingView.qml",
                                {{"model", QVariant::fromValue(&rig.model())}, {"aiSetup", QVariant::fromValue(content.aiSetup())}},
                                true);
        ASSERT_TRUE(root);
        ASSERT_TRUE(waitUntil([&] { return rig.model().step() == Step::projects; }));
        scene.settle(100);
        const QString later = findItem(root, "onboarding-projects-later")->property("text").toString();
        EXPECT_EQ(later.contains(QStringLiteral("AI")), ai) << later.toStdString();
        if (!ai) continue;

        const int rows = rig.model().projectDrafts()->count();
        scene.click(*findItem(root, "onboarding-add-project"));
        scene.settle();
        ASSERT_EQ(rig.model().projectDrafts()->count(), rows + 1);
        QQuickItem* added = findItem(root, QStringLiteral("onboarding-project-%1").arg(rows));
        ASSERT_TRUE(added);
        EXPECT_TRUE(added->hasActiveFocus()) << "the keys stayed on the button";
        typeText(scene.window(), QStringLiteral("Side"));
        EXPECT_EQ(rig.model().projectDrafts()->drafts().at(rows).name, QStringLiteral("Side"));
        EXPECT_EQ(itemsOffWindow(scene.window()), QStringList());
        EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join('\n').toStdString();
    }
}
