#include "settings/OnboardingViewModel.h"
#include "settings/SessionKeepingNotice.h"

#include "AIAccountAnswers.h"
#include "OnboardingRig.h"
#include "RunSync.h"

#include "backend/BackendError.h"
#include "core/Error.h"
#include "core/Task.h"
#include "settings/OnboardingAuthenticating.h"
#include "ui/ColorText.h"

#include <QTimer>
#include <QtCore/qtestsupport_core.h>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;
using Step = OnboardingViewModel::Step;

class OnboardingModelTest : public ::testing::Test, public OnboardingRig {};

TEST_F(OnboardingModelTest, Advance_LandsOnTheFirstDueStep)
{
    const FocusProject existing = existingProject();
    const struct {
        const char* name;
        bool screen, windows, repository, hasProject, lookupFails;
        AIScript::Answer answer;
        Step step;
        bool aiMessage;
    } cases[] = {
        {"screen missing", false, false, true, false, false, AIScript::Answer::yes, Step::screenRecording, false},
        {"windows missing", true, false, true, false, false, AIScript::Answer::yes, Step::accessibility, false},
        {"no projects yet", true, true, true, false, false, AIScript::Answer::yes, Step::projects, false},
        {"failed lookup", true, true, true, false, true, AIScript::Answer::yes, Step::projects, false},
        {"existing project, AI ready", true, true, true, true, false, AIScript::Answer::yes, Step::done, false},
        {"existing project, AI not ready", true, true, true, true, false, AIScript::Answer::no, Step::ai, false},
        {"no repository, AI check fails", true, true, false, false, false, AIScript::Answer::fails, Step::ai, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OnboardingRig fixture;
        fixture.probe.screenRecording = c.screen;
        fixture.probe.accessibility = c.windows;
        fixture.withRepository = c.repository;
        if (c.hasProject) fixture.projects->projects = {existing};
        fixture.projects->fails = c.lookupFails;
        fixture.ai.answers = {c.answer};
        runSync(fixture.model().advance());
        EXPECT_EQ(fixture.model().step(), c.step);
        EXPECT_EQ(fixture.model().errorMessage(), c.aiMessage ? OnboardingViewModel::aiCheckFailedMessage : QString());
        // Screen first: a missing screen permission leaves the window permission unasked.
        if (!c.screen) {
            EXPECT_EQ(fixture.probe.probes, 1);
        }
    }
}

TEST_F(OnboardingModelTest, Advance_FinishesWithoutTheAIStepOnlyWhenTheLocalBackendHasNoAIService)
{
    for (const auto& answer : aiAccountAnswers) {
        SCOPED_TRACE(answer.name);
        AIAccountRig backend(answer);
        OnboardingRig fixture;
        fixture.grantBoth();
        fixture.withRepository = false;
        fixture.aiServer = backend.server();
        runSync(fixture.model().advance());
        EXPECT_EQ(fixture.model().step(), answer.serviceAbsent ? Step::done : Step::ai);
        EXPECT_EQ(fixture.model().errorMessage(), answer.serviceAbsent ? QString() : OnboardingViewModel::aiCheckFailedMessage);
    }
}

TEST_F(OnboardingModelTest, Advance_LooksUpExistingProjectsOnce)
{
    grantBoth();
    projects->fails = true;
    runSync(model().advance());
    runSync(model().advance());
    EXPECT_EQ(model().step(), Step::projects);
    EXPECT_EQ(projects->fetchCount, 1);
    EXPECT_TRUE(model().checkedExistingProjects());
}

TEST_F(OnboardingModelTest, Start_SignedOutShowsSignInAndTicksThereDoNothing)
{
    grantBoth();
    runSync(model().start());
    EXPECT_EQ(model().step(), Step::login);
    model().tick();
    EXPECT_EQ(probe.probes, 0);
    EXPECT_EQ(ai.calls, 0);
}

// The marks under the steps count the screens this run shows, never the six steps there are.
TEST_F(OnboardingModelTest, Marks_CountTheScreensThisRunShows)
{
    struct Case {
        const char* name;
        bool screen, windows, aiService;
        QList<QPair<Step, QPair<int, int>>> seen; // step → (marks, current mark)
    };
    const Case cases[] = {
        {"local backend, permissions given", true, true, false,
         {{Step::login, {3, 0}}, {Step::projects, {3, 1}}, {Step::done, {3, 2}}}},
        {"a permission to give", false, true, false,
         {{Step::login, {3, 0}}, {Step::screenRecording, {4, 1}}, {Step::projects, {4, 2}}, {Step::done, {4, 3}}}},
        {"hosted backend with its AI step", true, true, true,
         {{Step::login, {4, 0}}, {Step::projects, {4, 1}}, {Step::ai, {4, 2}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OnboardingRig fixture;
        fixture.probe.screenRecording = c.screen;
        fixture.probe.accessibility = c.windows;
        fixture.aiService = c.aiService;
        // Without the backend's AI service its check answers ready and the step never comes.
        fixture.ai.answers = {c.aiService ? AIScript::Answer::no : AIScript::Answer::yes};
        runSync(fixture.model().start());
        for (const auto& [step, marks] : c.seen) {
            if (fixture.model().step() != step) {
                // Each screen is left the way the user leaves it.
                switch (fixture.model().step()) {
                case Step::login: fixture.auth->signedIn = true; break;
                case Step::screenRecording: fixture.probe.screenRecording = true; break;
                case Step::accessibility: fixture.probe.accessibility = true; break;
                case Step::projects: fixture.model().setResolvedProjectsStep(true); break;
                case Step::ai:
                case Step::done: break;
                }
                runSync(fixture.model().advance());
            }
            ASSERT_EQ(fixture.model().step(), step);
            EXPECT_EQ(fixture.model().markCount(), marks.first) << int(step);
            EXPECT_EQ(fixture.model().markIndex(), marks.second) << int(step);
        }
    }
}

// Installed software signs in on its own while the sign-in step shows: the next beat moves on.
TEST_F(OnboardingModelTest, Tick_OnTheSignInStepMovesOnOnceTheAppSignedInOnItsOwn)
{
    probe.screenRecording = true;
    runSync(model().start());
    ASSERT_EQ(model().step(), Step::login);
    auth->signedIn = true;
    model().tick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model().advancesInFlight() == 0; }));
    EXPECT_EQ(model().step(), Step::accessibility);
    EXPECT_TRUE(auth->attempts.isEmpty());
}

// The sign-in step's notice: that the session cannot be kept, and for the account installed
// software made for itself the command that gives it a new password, which names the account.
TEST_F(OnboardingModelTest, SessionNotice_SaysWhatIsNotKeptAndTheWayBackToTheAppsOwnAccount)
{
    const QString email = QStringLiteral("me@corvel.local");
    const QString command = QStringLiteral("\ncorvelfocus-backend --reset-password me@corvel.local");
    const struct {
        const char* name;
        SessionKeeping keeping;
        QString ownAccount;
        QString notice;
    } cases[] = {
        {"kept, an account of the user's", SessionKeeping::kept, {}, {}},
        {"no secret service", SessionKeeping::noService, {}, SessionKeepingNotice::noServiceMessage},
        {"kept, the app's own account", SessionKeeping::kept, email,
         OnboardingViewModel::ownLocalAccountMessage(email, SessionKeeping::kept)},
        {"no secret service, the app's own account", SessionKeeping::noService, email,
         OnboardingViewModel::ownLocalAccountMessage(email, SessionKeeping::noService)},
        {"refused, the app's own account", SessionKeeping::refused, email,
         OnboardingViewModel::ownLocalAccountMessage(email, SessionKeeping::refused)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OnboardingRig fixture;
        fixture.auth->keeping = c.keeping;
        fixture.ownLocalAccount = c.ownAccount;
        EXPECT_EQ(fixture.model().sessionNotice(), c.notice);
        if (!c.ownAccount.isEmpty()) {
            EXPECT_TRUE(c.notice.endsWith(command));
            EXPECT_EQ(c.notice.count(u'\n'), 1) << "more than two lines";
        }
    }
    // Each way of keeping says its own first line.
    EXPECT_TRUE(OnboardingViewModel::ownLocalAccountMessage(email, SessionKeeping::noService).contains(QStringLiteral("비밀 서비스가 없어")));
    EXPECT_TRUE(OnboardingViewModel::ownLocalAccountMessage(email, SessionKeeping::refused).contains(QStringLiteral("키링이")));
}

TEST_F(OnboardingModelTest, SignIn_CasesOfEmailAndPassword)
{
    grantBoth();
    const struct {
        const char* name;
        QString email, password;
        bool attempted;
        QString sentEmail;
        QString message;
        Step step;
    } cases[] = {
        {"blank e-mail", QStringLiteral(" \n\t "), QStringLiteral("secret"), false, {},
         OnboardingViewModel::signInMissingMessage, Step::login},
        {"empty password", QStringLiteral("me@example.com"), {}, false, {}, OnboardingViewModel::signInMissingMessage,
         Step::login},
        {"password of spaces sent as typed", QStringLiteral(" me@example.com\n"), QStringLiteral("   "), true,
         QStringLiteral("me@example.com"), OnboardingViewModel::signInFailedMessage, Step::login},
        {"wrong password", QStringLiteral("me@example.com"), QStringLiteral("wrong"), true,
         QStringLiteral("me@example.com"), OnboardingViewModel::signInFailedMessage, Step::login},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OnboardingRig fixture;
        fixture.model().setEmail(c.email);
        fixture.model().setPassword(c.password);
        runSync(fixture.model().signIn());
        ASSERT_EQ(fixture.auth->attempts.size(), c.attempted ? 1 : 0);
        if (c.attempted) {
            EXPECT_EQ(fixture.auth->attempts.front().first, c.sentEmail);
            EXPECT_EQ(fixture.auth->attempts.front().second, c.password);
        }
        EXPECT_EQ(fixture.model().errorMessage(), c.message);
        EXPECT_EQ(fixture.model().step(), c.step);
        EXPECT_FALSE(fixture.model().isSubmitting());
        // Whatever was typed stays for another try.
        EXPECT_EQ(fixture.model().email(), c.email);
        EXPECT_EQ(fixture.model().password(), c.password);
    }
}

namespace {

// A sign-in that fails the way the backend client fails.
class FailingAuth final : public OnboardingAuthenticating {
public:
    explicit FailingAuth(std::function<void()> fail) : m_fail(std::move(fail)) {}
    bool isSignedIn() const override { return false; }
    QCoro::Task<void> signIn(QString, QString) override
    {
        m_fail();
        co_return;
    }

private:
    std::function<void()> m_fail;
};

} // namespace

TEST_F(OnboardingModelTest, SignIn_OnlyARefusalByTheBackendBlamesTheEmailAndPassword)
{
    grantBoth();
    const QString offline = QStringLiteral("서버에 연결하지 못했어요. 네트워크 연결을 확인해 주세요.");
    const struct {
        const char* name;
        std::function<void()> fail;
        QString message;
    } cases[] = {
        {"backend not running", [] { throw NetworkError(QNetworkReply::ConnectionRefusedError); }, offline},
        {"host not found", [] { throw NetworkError(QNetworkReply::HostNotFoundError); }, offline},
        {"connection dropped", [] { throw NetworkError(QNetworkReply::RemoteHostClosedError); }, offline},
        {"no answer in time", [] { throw NetworkError(QNetworkReply::TimeoutError); },
         QStringLiteral("서버 응답이 너무 늦어요. 잠시 후 다시 시도해 주세요.")},
        {"server error", [] { throw HttpError(503, "{}"); },
         QStringLiteral("서버에 문제가 생겼어요. 잠시 후 다시 시도해 주세요.")},
        // The shared database's server refused by this computer's backend for its certificate:
        // said in words, as waiting for a network would not mend it.
        {"database certificate not trusted",
         [] { throw HttpError(503, R"({"code":503,"error_code":"database_certificate_refused","msg":"not accepted"})"); },
         QStringLiteral("공유 데이터베이스의 인증서를 확인하지 못해 연결하지 않았어요. 이 컴퓨터에 데이터베이스 서버의 CA 인증서(~/.postgresql/root.crt)가 있는지 관리자에게 확인해 주세요.")},
        {"database certificate for another host name",
         [] { throw HttpError(503, R"({"code":503,"error_code":"database_host_name_refused","msg":"does not name the host"})"); },
         QStringLiteral("공유 데이터베이스의 인증서가 연결할 서버 이름과 맞지 않아 연결하지 않았어요. 연결 문자열의 host가 인증서에 적힌 이름인지 관리자에게 확인해 주세요.")},
        {"wrong password",
         [] { throw HttpError(400, R"({"error":"invalid_grant","error_description":"Invalid login credentials"})"); },
         OnboardingViewModel::signInFailedMessage},
        {"refused e-mail", [] { throw HttpError(422, "{}"); }, OnboardingViewModel::signInFailedMessage},
        {"anything else", [] { throw Error(QStringLiteral("x")); }, OnboardingViewModel::signInFailedMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OnboardingRig fixture;
        fixture.otherAuth = std::make_shared<FailingAuth>(c.fail);
        fixture.model().setEmail(QStringLiteral("me@example.com"));
        fixture.model().setPassword(QStringLiteral("secret"));
        runSync(fixture.model().signIn());
        EXPECT_EQ(fixture.model().errorMessage(), c.message);
        EXPECT_EQ(fixture.model().step(), Step::login);
        EXPECT_FALSE(fixture.model().isSubmitting());
        EXPECT_EQ(fixture.model().password(), QStringLiteral("secret"));
    }
}

// Signed out because the backend ended the session for a changed password: the sign-in says so
// when it shows, and says nothing of the kind otherwise.
TEST_F(OnboardingModelTest, Start_SignedOutForAChangedPassword_TheSignInSaysWhy)
{
    grantBoth();
    for (const QString& notice : {QStringLiteral("비밀번호가 바뀌었어요. 새 비밀번호로 다시 로그인해 주세요."), QString()}) {
        OnboardingRig fixture;
        fixture.auth->notice = notice;
        runSync(fixture.model().start());
        EXPECT_EQ(fixture.model().step(), Step::login);
        EXPECT_EQ(fixture.model().errorMessage(), notice);
    }
}

// Started before scripts/run made the account, the backend on this computer does not run yet:
// the sign-in says to run it, and blames the network only for a backend run elsewhere.
TEST_F(OnboardingModelTest, SignIn_TheBackendOnThisComputerWithoutItsAccountSaysToRunScriptsRun)
{
    grantBoth();
    const QString offline = QStringLiteral("서버에 연결하지 못했어요. 네트워크 연결을 확인해 주세요.");
    const struct {
        const char* name;
        std::function<bool()> awaitsAccount;
        std::function<void()> fail;
        QString message;
        QString ownAccount = {};
    } cases[] = {
        {"no account yet", [] { return true; }, [] { throw NetworkError(QNetworkReply::ConnectionRefusedError); },
         OnboardingViewModel::noLocalAccountMessage},
        {"installed, its own account not made", [] { return true; },
         [] { throw NetworkError(QNetworkReply::ConnectionRefusedError); }, OnboardingViewModel::localAccountNotMadeMessage,
         QStringLiteral("me@corvel.local")},
        {"account made, backend down", [] { return false; },
         [] { throw NetworkError(QNetworkReply::ConnectionRefusedError); }, offline},
        {"hosted backend", nullptr, [] { throw NetworkError(QNetworkReply::ConnectionRefusedError); }, offline},
        {"no account yet, but something answered", [] { return true; },
         [] { throw HttpError(400, R"({"error":"invalid_grant"})"); }, OnboardingViewModel::signInFailedMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OnboardingRig fixture;
        fixture.otherAuth = std::make_shared<FailingAuth>(c.fail);
        fixture.localBackendAwaitsAccount = c.awaitsAccount;
        fixture.ownLocalAccount = c.ownAccount;
        fixture.model().setEmail(QStringLiteral("me@corvel.local"));
        fixture.model().setPassword(QStringLiteral("secret"));
        runSync(fixture.model().signIn());
        EXPECT_EQ(fixture.model().errorMessage(), c.message);
        EXPECT_EQ(fixture.model().step(), Step::login);
    }
}

TEST_F(OnboardingModelTest, SignIn_SuccessEmptiesThePasswordAndMovesOn)
{
    probe.screenRecording = true;
    model().setEmail(QStringLiteral("me@example.com"));
    model().setPassword(QStringLiteral("secret"));
    runSync(model().signIn());
    EXPECT_EQ(model().password(), QString());
    EXPECT_EQ(model().email(), QStringLiteral("me@example.com"));
    EXPECT_EQ(model().step(), Step::accessibility);
    EXPECT_FALSE(model().isSubmitting());
    EXPECT_EQ(model().errorMessage(), QString());
}

TEST_F(OnboardingModelTest, SaveProjects_TrimsAndColoursByPositionAmongTheKept)
{
    grantBoth();
    runSync(model().advance());
    auto& drafts = *model().projectDrafts();
    model().addProjectDraft();
    model().addProjectDraft();
    model().addProjectDraft(); // a fourth is refused
    ASSERT_EQ(drafts.count(), 3);
    drafts.setName(0, QStringLiteral("  A  "));
    drafts.setName(1, QString());
    drafts.setAreaDescription(1, QStringLiteral("설명만"));
    drafts.setName(2, QStringLiteral("B"));
    drafts.setAreaDescription(2, QStringLiteral(" "));
    runSync(model().saveProjects());

    ASSERT_EQ(projects->projects.size(), 2);
    EXPECT_EQ(projects->projects[0].name, QStringLiteral("A"));
    EXPECT_EQ(projects->projects[0].colorHex, projectPalette[0]);
    EXPECT_EQ(projects->projects[0].areaDescription, std::nullopt);
    EXPECT_EQ(projects->projects[1].name, QStringLiteral("B"));
    EXPECT_EQ(projects->projects[1].colorHex, projectPalette[1]);
    EXPECT_EQ(projects->projects[1].areaDescription, std::nullopt);
    EXPECT_TRUE(model().resolvedProjectsStep());
    EXPECT_EQ(model().step(), Step::done);
    EXPECT_FALSE(model().isSubmitting());
}

TEST_F(OnboardingModelTest, SaveProjects_SecondOfThreeFailsKeepsTheRestForAnotherTry)
{
    grantBoth();
    runSync(model().advance());
    auto& drafts = *model().projectDrafts();
    model().addProjectDraft();
    model().addProjectDraft();
    drafts.setName(0, QStringLiteral("A"));
    drafts.setName(1, QStringLiteral("B"));
    drafts.setName(2, QStringLiteral("C"));
    projects->failCreateAt = 1;
    runSync(model().saveProjects());

    EXPECT_EQ(model().errorMessage(), OnboardingViewModel::saveFailedMessage);
    EXPECT_EQ(model().step(), Step::projects);
    EXPECT_FALSE(model().isSubmitting());
    ASSERT_EQ(drafts.count(), 2);
    EXPECT_EQ(drafts.drafts()[0].name, QStringLiteral("B"));

    projects->failCreateAt.reset();
    runSync(model().saveProjects());
    QStringList names;
    for (const auto& project : projects->projects) names << project.name;
    EXPECT_EQ(names, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(model().step(), Step::done);
}

TEST_F(OnboardingModelTest, SaveProjects_AllBlankMovesOnLikeSkipping)
{
    grantBoth();
    runSync(model().advance());
    runSync(model().saveProjects());
    EXPECT_TRUE(projects->projects.isEmpty());
    EXPECT_EQ(model().step(), Step::done);
}

TEST_F(OnboardingModelTest, Advance_AStaleSlowRunLosesToANewerOneAndTicksDoNotPileUp)
{
    grantBoth();
    withRepository = false;
    Latch latch;
    ai.latch = &latch;
    ai.answers = {AIScript::Answer::no, AIScript::Answer::yes};

    // The slow run waits in its AI check; ticks meanwhile start nothing.
    spawn(model().advance());
    ASSERT_EQ(model().advancesInFlight(), 1);
    model().tick();
    model().tick();
    EXPECT_EQ(ai.calls, 1);

    // A newer run (a button) answers first.
    runSync(model().advance());
    EXPECT_EQ(model().step(), Step::done);

    QTimer::singleShot(0, &latch, &Latch::open);
    ASSERT_TRUE(waitUntil([&] { return model().advancesInFlight() == 0; }));
    EXPECT_EQ(model().step(), Step::done);

    model().tick();
    EXPECT_TRUE(waitUntil([&] { return ai.calls == 3; }));
}

TEST_F(OnboardingModelTest, Actions_PermissionRequestReprobesAndFinishRunsOnce)
{
    runSync(model().advance());
    ASSERT_EQ(model().step(), Step::screenRecording);
    probe.screenRecording = true;
    model().requestCurrentPermission();
    EXPECT_EQ(requester.requests, QList<PermissionKind>{PermissionKind::screenRecording});
    EXPECT_TRUE(waitUntil([&] { return model().step() == Step::accessibility; }));

    model().openDesktopSettings();
    model().relaunchApp();
    model().openBrowserSignIn();
    EXPECT_EQ(settings.opens, 1);
    EXPECT_EQ(relaunches, 1);
    EXPECT_EQ(urls.opened, QList<QUrl>{QUrl(QStringLiteral("https://backend.example.com/auth/v1/authorize?provider=kakao"))});

    model().finish(true);
    model().finish(false);
    EXPECT_EQ(finishes, QList<bool>{true});
}

TEST(OnboardingSignInAddress, FormedFromTheBaseOrNone)
{
    EXPECT_EQ(OnboardingViewModel::browserSignInURL(QUrl(QStringLiteral("http://127.0.0.1:54321/"))),
              QUrl(QStringLiteral("http://127.0.0.1:54321/auth/v1/authorize?provider=kakao")));
    EXPECT_FALSE(OnboardingViewModel::browserSignInURL(QUrl()).isValid());
}
