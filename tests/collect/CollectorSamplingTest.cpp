#include "CollectorHarness.h"
#include "RunSync.h"

#include "collect/LocalStore.h"
#include "collect/SampleText.h"
#include "platform/IdleMonitor.h"
#include "collect/PermissionMonitor.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

FrontmostApp editorApp()
{
    return FrontmostApp{QStringLiteral("Editor"), QStringLiteral("org.example.Editor"), 4242};
}

FocusProject ruleProject(const QString& name, const QString& field, const QString& pattern,
                     const QString& status = QStringLiteral("active"))
{
    FocusProject p;
    p.id = QUuid::createUuid();
    p.name = name;
    p.colorHex = QStringLiteral("#123456");
    p.status = status;
    p.mappingRules = {MappingRule{QUuid::createUuid(), field, pattern}};
    return p;
}

class CollectorSampling : public ::testing::Test {
protected:
    void SetUp() override
    {
        h.windows.app = editorApp();
        h.windows.window = FocusedWindow{QStringLiteral("notes.txt"), QRectF(100.7, 25.0, 1440.0, 875.9)};
        h.input.seconds = 3;
        h.permissionProbe.screenRecording = true;
        runSync(h.collector().permissions().refresh());
    }

    CollectorHarness h;
};

} // namespace

TEST(CollectorKeys, FrameSignatureAndWindowKey)
{
    struct Case {
        QRectF frame;
        QString signature;
    };
    const QList<Case> cases{
        {QRectF(100.7, 25.0, 1440.0, 875.9), QStringLiteral("1440x875@100,25")},
        {QRectF(-10.9, -0.5, 800, 600), QStringLiteral("800x600@-10,0")},
        // Width and height are standardised; the origin stays as reported.
        {QRectF(50, 60, -300.4, -200.6), QStringLiteral("300x200@50,60")},
    };
    for (const Case& c : cases) EXPECT_EQ(CollectorService::frameSignature(c.frame), c.signature);

    EXPECT_EQ(CollectorService::windowKey(QStringLiteral("com.apple.TextEdit"), QStringLiteral("notes.txt"),
                                          QStringLiteral("1440x875@100,25")),
              QStringLiteral("com.apple.TextEdit|notes.txt|1440x875@100,25"));
    EXPECT_EQ(CollectorService::windowKey(QStringLiteral("com.apple.TextEdit"), std::nullopt, std::nullopt),
              QStringLiteral("com.apple.TextEdit||"));
}

TEST_F(CollectorSampling, PresentSample_HoldsEveryProbeAndPublishesTheActivity)
{
    h.windows.workContexts.insert(QStringLiteral("org.example.Editor"), QStringLiteral("claude:/home/me/app"));
    h.tick();
    const QList<Sample> samples = h.samples();
    ASSERT_EQ(samples.size(), 1);
    const Sample& s = samples[0];
    EXPECT_EQ(s.capturedAt, h.clock.now().addSecs(-30));
    EXPECT_EQ(s.appName, QStringLiteral("Editor"));
    EXPECT_EQ(s.windowTitle, QStringLiteral("notes.txt"));
    EXPECT_EQ(s.url, std::nullopt);
    EXPECT_EQ(s.ocrText, QStringLiteral("화면 글자"));
    EXPECT_FALSE(s.isIdle);
    EXPECT_TRUE(s.hadInput);
    EXPECT_EQ(s.windowKey, QStringLiteral("1440x875@100,25"));
    EXPECT_EQ(s.workContext, QStringLiteral("claude:/home/me/app"));

    ASSERT_TRUE(h.collector().nowActivity());
    EXPECT_EQ(h.collector().nowActivity()->appName, QStringLiteral("Editor"));
    EXPECT_EQ(h.collector().nowActivity()->title, QStringLiteral("notes.txt"));
    EXPECT_EQ(h.collector().nowActivity()->colorHex, QStringLiteral("#9AA0A6"));
    EXPECT_FALSE(h.collector().nowActivity()->isAway);
}

TEST_F(CollectorSampling, OwnWindows_LeaveNoSampleNoBlockAndNoActivity)
{
    const qint32 ownPid = qint32(QCoreApplication::applicationPid());
    struct Case {
        const char* name;
        FrontmostApp app;
    };
    const Case cases[] = {
        {"this process, whatever its id", {QStringLiteral("CorvelFocus"), QStringLiteral("unknown"), ownPid}},
        {"the app's entry in another process", {QStringLiteral("CorvelFocus"), QStringLiteral("com.corvel.focus"), 77}},
        {"the widget host", {QStringLiteral("CorvelFocus 위젯"), QStringLiteral("com.corvel.focus.widgets"), 78}},
        {"the window class without an entry", {QStringLiteral("corvelfocus"), QStringLiteral("corvelfocus"), 79}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CollectorHarness fresh;
        fresh.windows.window = FocusedWindow{QStringLiteral("할일 · 프로젝트 보드"), QRectF(0, 0, 960, 700)};
        fresh.input.seconds = 3;
        fresh.windows.app = editorApp();
        fresh.tick();
        fresh.windows.app = c.app;
        fresh.ticks(9); // four and a half minutes in this program
        EXPECT_EQ(fresh.samples().size(), 1);
        ASSERT_TRUE(fresh.collector().nowActivity());
        EXPECT_EQ(fresh.collector().nowActivity()->appName, QStringLiteral("Editor"));
        runSync(fresh.collector().runBlockCycle(fresh.clock.now()));
        const QList<ActivityBlock> blocks = fresh.collector().blocksForDay(fresh.clock.now());
        ASSERT_EQ(blocks.size(), 1);
        EXPECT_EQ(blocks[0].appName, QStringLiteral("Editor"));
        EXPECT_EQ(blocks[0].endedAt, blocks[0].startedAt.addSecs(30));
    }
}

TEST_F(CollectorSampling, NoWindowInFront_StoresTheSampleButNoCurrentActivity)
{
    h.tick();
    ASSERT_TRUE(h.collector().nowActivity());
    h.windows.app = std::nullopt;
    h.tick();
    EXPECT_EQ(h.samples().size(), 2);
    EXPECT_EQ(h.collector().nowActivity(), std::nullopt);
    // Away with nothing in front is still the away state.
    h.input.seconds = 240;
    h.tick();
    ASSERT_TRUE(h.collector().nowActivity());
    EXPECT_TRUE(h.collector().nowActivity()->isAway);
}

TEST_F(CollectorSampling, InputFlagCountsOnlyTheLast35Seconds)
{
    h.input.seconds = 35;
    h.tick();
    h.input.seconds = 35.5;
    h.tick();
    h.input.seconds = std::nullopt;
    h.tick();
    const QList<Sample> samples = h.samples();
    ASSERT_EQ(samples.size(), 3);
    EXPECT_TRUE(samples[0].hadInput);
    EXPECT_FALSE(samples[1].hadInput);
    EXPECT_FALSE(samples[2].hadInput);
}

TEST_F(CollectorSampling, AwaySample_ReadsNothingButTheApplication)
{
    h.input.seconds = 240;
    h.browser.addresses.insert(QStringLiteral("org.example.Editor"), QStringLiteral("https://example.com"));
    h.tick();
    const QList<Sample> samples = h.samples();
    ASSERT_EQ(samples.size(), 1);
    Sample expected;
    expected.id = samples[0].id;
    expected.capturedAt = samples[0].capturedAt;
    expected.appName = QStringLiteral("Editor");
    expected.isIdle = true;
    EXPECT_EQ(samples[0], expected);
    EXPECT_EQ(h.windows.windowReads, 0);
    EXPECT_EQ(h.windows.workContextReads, 0);
    EXPECT_EQ(h.browser.reads.size(), 0);
    EXPECT_TRUE(h.ocrCalls.isEmpty());
    ASSERT_TRUE(h.collector().nowActivity());
    EXPECT_TRUE(h.collector().nowActivity()->isAway);

    // The cadence still ran, with the identifier and two bars as its key: the same away state
    // on the next tick reads nothing either.
    h.tick();
    EXPECT_TRUE(h.ocrCalls.isEmpty());
}

TEST_F(CollectorSampling, NoFrontmostApplication_IsTheUnknownApp)
{
    h.windows.app = std::nullopt;
    h.tick();
    ASSERT_EQ(h.samples().size(), 1);
    EXPECT_EQ(h.samples()[0].appName, QStringLiteral("알 수 없는 앱"));
    EXPECT_TRUE(h.ocrCalls.isEmpty());
}

TEST_F(CollectorSampling, ScreenTextOnFirstAndSixthTickOfTheSameWindow_AndAtOnceForANewWindow)
{
    h.ticks(6);
    QList<bool> withText;
    for (const Sample& s : h.samples()) withText.append(s.ocrText.has_value());
    EXPECT_EQ(withText, (QList<bool>{true, false, false, false, false, true}));
    ASSERT_EQ(h.ocrCalls.size(), 2);
    EXPECT_EQ(h.ocrCalls[0].app, editorApp());
    EXPECT_EQ(h.ocrCalls[0].frame, QRectF(100.7, 25.0, 1440.0, 875.9));

    h.windows.window.title = QStringLiteral("other.txt");
    h.tick();
    EXPECT_EQ(h.ocrCalls.size(), 3);
}

// A read that captured nothing (the focus moved during it, the screen could not be had) leaves
// the window unread: the next tick tries again instead of waiting out the ticks between reads.
TEST_F(CollectorSampling, ScreenReadThatCapturedNothing_IsTriedAgainAtTheNextTick)
{
    h.ocrAnswer = std::nullopt;
    h.ticks(2);
    EXPECT_EQ(h.ocrCalls.size(), 2);

    h.ocrAnswer = QStringLiteral("화면 글자");
    h.ticks(2);
    ASSERT_EQ(h.ocrCalls.size(), 3);
    QList<bool> withText;
    for (const Sample& s : h.samples()) withText.append(s.ocrText.has_value());
    EXPECT_EQ(withText, (QList<bool>{false, false, true, false}));
}

TEST_F(CollectorSampling, ExcludedApplicationOrMissingPermission_NeverCaptures)
{
    h.defaults.setTextList(QStringLiteral("focus.ocrExcludedBundleIds"), {QStringLiteral("org.example.Editor")});
    h.tick();
    EXPECT_TRUE(h.ocrCalls.isEmpty());
    ASSERT_EQ(h.samples().size(), 1);
    EXPECT_EQ(h.samples()[0].ocrText, std::nullopt);
    EXPECT_EQ(h.samples()[0].windowTitle, QStringLiteral("notes.txt"));

    // Always-excluded applications stay out even when the user's list is empty.
    h.defaults.setTextList(QStringLiteral("focus.ocrExcludedBundleIds"), {});
    h.windows.app = FrontmostApp{QStringLiteral("Bitwarden"), QStringLiteral("com.bitwarden.desktop"), 7};
    h.tick();
    EXPECT_TRUE(h.ocrCalls.isEmpty());

    h.windows.app = editorApp();
    h.permissionProbe.screenRecording = false;
    runSync(h.collector().permissions().refresh());
    h.tick();
    EXPECT_TRUE(h.ocrCalls.isEmpty());
}

TEST_F(CollectorSampling, BrowserInFront_ReadsItsAddressAndStillTheWorkContext)
{
    h.windows.app = FrontmostApp{QStringLiteral("Chrome"), QStringLiteral("com.google.Chrome"), 99};
    h.browser.addresses.insert(QStringLiteral("com.google.Chrome"), QStringLiteral("https://example.com/page"));
    h.windows.workContexts.insert(QStringLiteral("com.google.Chrome"), QStringLiteral("ctx"));
    h.tick();
    ASSERT_EQ(h.samples().size(), 1);
    EXPECT_EQ(h.samples()[0].url, QStringLiteral("https://example.com/page"));
    EXPECT_EQ(h.samples()[0].workContext, QStringLiteral("ctx"));
    ASSERT_EQ(h.browser.reads.size(), 1);
    EXPECT_EQ(h.browser.reads[0].first, QStringLiteral("com.google.Chrome"));
    EXPECT_DOUBLE_EQ(h.browser.reads[0].second, 2.0);
    EXPECT_EQ(h.windows.workContextReads, 1);
}

// A NUL in a title once reached the backend as \u0000, which PostgreSQL refuses; a 10 MB address
// grew the store by hundreds of megabytes.
TEST_F(CollectorSampling, HostileText_IsStrippedOfControlsAndCapped)
{
    const QString controls = QStringLiteral("a") + QChar(0) + QStringLiteral("b\u0001c\u001Fd\te\nf\rg");
    h.windows.app = FrontmostApp{QStringLiteral("Chrome"), QStringLiteral("com.google.Chrome"), 99};
    h.windows.window = FocusedWindow{QStringLiteral("제목") + controls, QRectF(0, 0, 800, 600)};
    h.browser.addresses.insert(QStringLiteral("com.google.Chrome"),
                               QStringLiteral("https://e.com/") + QChar(0) + QString(10'000'000, QLatin1Char('x')));
    h.ocrAnswer = controls + QString(50'000, QChar(0xD55C));
    h.tick();
    ASSERT_EQ(h.samples().size(), 1);
    const Sample stored = h.samples()[0];
    EXPECT_EQ(stored.windowTitle, QStringLiteral("제목abcd\te\nf\rg"));
    ASSERT_TRUE(stored.url);
    EXPECT_EQ(stored.url->size(), SampleText::addressLimit);
    EXPECT_TRUE(stored.url->startsWith(QStringLiteral("https://e.com/xxx")));
    ASSERT_TRUE(stored.ocrText);
    EXPECT_EQ(stored.ocrText->size(), SampleText::screenTextLimit);
    EXPECT_TRUE(stored.ocrText->startsWith(QStringLiteral("abcd\te\nf\rg")));
    for (const QString& text : {*stored.windowTitle, *stored.url, *stored.ocrText})
        EXPECT_FALSE(text.contains(QChar(0)));
}

TEST(SampleText, KeepsTabAndLineBreaks_CutsByCharacters)
{
    EXPECT_EQ(SampleText::withoutControls(QStringLiteral("plain 한글 text")), QStringLiteral("plain 한글 text"));
    EXPECT_EQ(SampleText::title(std::nullopt), std::nullopt);
    EXPECT_EQ(SampleText::address(QString()), QString());
    // A cut never splits a character made of several code units.
    QString emoji;
    for (int i = 0; i < SampleText::screenTextLimit + 10; ++i) emoji += QStringLiteral("\U0001F600");
    const QString cut = *SampleText::screenText(emoji);
    EXPECT_EQ(cut.size(), 2 * SampleText::screenTextLimit);
    EXPECT_TRUE(cut.back().isLowSurrogate());
}

TEST_F(CollectorSampling, WindowWithoutFrame_StoresNoKey)
{
    h.windows.window.frame = std::nullopt;
    h.tick();
    ASSERT_EQ(h.samples().size(), 1);
    EXPECT_EQ(h.samples()[0].windowKey, std::nullopt);
}

TEST_F(CollectorSampling, PauseClearsTheActivityAndOnlyATimedPauseEndsByItself)
{
    h.tick();
    ASSERT_TRUE(h.collector().nowActivity());
    h.collector().pause(std::nullopt);
    EXPECT_TRUE(h.collector().isPaused());
    EXPECT_FALSE(h.collector().nowActivity());
    h.ticks(3);
    EXPECT_EQ(h.samples().size(), 1);
    EXPECT_TRUE(h.collector().isPaused());

    h.collector().pause(h.clock.now().addSecs(300));
    h.ticks(10); // ticks at +0 … +270 s stay paused
    EXPECT_EQ(h.samples().size(), 1);
    h.tick(); // at +300 s: resumes and samples in the same pass
    EXPECT_FALSE(h.collector().isPaused());
    EXPECT_FALSE(h.collector().pausedUntil());
    EXPECT_EQ(h.samples().size(), 2);
    EXPECT_EQ(h.collector().nowActivity()->startedAt, h.clock.now().addSecs(-30));
}

TEST_F(CollectorSampling, CurrentActivityKeepsItsStartWhileTheProjectStays)
{
    const FocusProject writing = ruleProject(QStringLiteral("집필"), QStringLiteral("title"), QStringLiteral("notes"));
    h.projects->projects = {writing};
    runSync(h.collector().refreshProjects());

    h.tick();
    const QDateTime firstStart = h.collector().nowActivity()->startedAt;
    EXPECT_EQ(h.collector().nowActivity()->projectName, QStringLiteral("집필"));
    EXPECT_EQ(h.collector().nowActivity()->colorHex, QStringLiteral("#123456"));

    // Another application, same project: same activity.
    h.windows.app = FrontmostApp{QStringLiteral("Viewer"), QStringLiteral("org.example.Viewer"), 5};
    h.tick();
    EXPECT_EQ(h.collector().nowActivity()->startedAt, firstStart);

    // No project: a new activity.
    h.windows.window.title = QStringLiteral("untitled");
    h.tick();
    EXPECT_EQ(h.collector().nowActivity()->startedAt, h.clock.now().addSecs(-30));
    EXPECT_EQ(h.collector().nowActivity()->projectName, std::nullopt);

    // Away after a project: no project, default colour, new start.
    h.windows.window.title = QStringLiteral("notes");
    h.tick();
    h.input.seconds = 600;
    h.tick();
    EXPECT_TRUE(h.collector().nowActivity()->isAway);
    EXPECT_EQ(h.collector().nowActivity()->projectName, std::nullopt);
    EXPECT_EQ(h.collector().nowActivity()->colorHex, QStringLiteral("#9AA0A6"));
    EXPECT_EQ(h.collector().nowActivity()->startedAt, h.clock.now().addSecs(-30));
}

TEST_F(CollectorSampling, EqualScores_TheProjectWhoseNameSortsFirstWins)
{
    h.projects->projects = {ruleProject(QStringLiteral("alpha"), QStringLiteral("app"), QStringLiteral("Edit")),
                            ruleProject(QStringLiteral("Beta"), QStringLiteral("app"), QStringLiteral("itor")),
                            ruleProject(QStringLiteral("Aardvark"), QStringLiteral("app"), QStringLiteral("Editor"),
                                    QStringLiteral("paused"))};
    runSync(h.collector().refreshProjects());
    h.tick();
    EXPECT_EQ(h.collector().nowActivity()->projectName, QStringLiteral("Beta"));
}

TEST_F(CollectorSampling, FailedInsert_ShowsTheTextAndTheNextTickTriesAgain)
{
    h.store().dbQueue().write([](SQLite::Database& db) { db.exec("DROP TABLE samples"); });
    h.tick();
    EXPECT_EQ(h.collector().lastErrorMessage(), QStringLiteral("활동 기록을 저장하지 못했어요"));
    EXPECT_TRUE(h.collector().nowActivity());
}

TEST_F(CollectorSampling, StartTwice_LeavesOneOfEachTimerAndRegistration)
{
    h.collector().start();
    h.collector().start();
    const QList<QTimer*> timers = h.collector().findChildren<QTimer*>(Qt::FindDirectChildrenOnly);
    QList<int> intervals;
    for (QTimer* t : timers) {
        if (t->isActive()) intervals.append(t->interval());
    }
    std::sort(intervals.begin(), intervals.end());
    EXPECT_EQ(intervals, (QList<int>{30'000, 300'000, 21'600'000}));
    EXPECT_EQ(h.collector().idle().registrationCount(), 4);
    ASSERT_NE(h.collector().permissions().timer(), nullptr);
    EXPECT_EQ(h.collector().permissions().timer()->interval(), 30'000);

    // The first sample is taken once start-up is through, one for the two starts.
    EXPECT_TRUE(h.samples().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return h.samples().size() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(h.samples().size(), 1);
}

TEST_F(CollectorSampling, FirstSampleAtStart_StoredWithoutWaitingForTheScreenRead)
{
    Latch held;
    h.ocrHold = &held;
    h.collector().start();
    ASSERT_TRUE(waitUntil([&] { return h.samples().size() == 1; }));
    EXPECT_EQ(h.ocrCalls.size(), 1);
    EXPECT_EQ(h.samples()[0].ocrText, std::nullopt) << "the read is still going";
    EXPECT_EQ(h.samples()[0].windowTitle, QStringLiteral("notes.txt"));

    // A new window while the read is held: its sample is stored, no second read starts.
    h.windows.window.title = QStringLiteral("other.txt");
    h.tick();
    ASSERT_EQ(h.samples().size(), 2);
    EXPECT_EQ(h.ocrCalls.size(), 1);

    // The text goes into the sample whose tick asked for it.
    held.open();
    ASSERT_TRUE(waitUntil([&] { return h.samples()[0].ocrText.has_value(); }));
    EXPECT_EQ(h.samples()[0].ocrText, QStringLiteral("화면 글자"));
    EXPECT_EQ(h.samples()[1].ocrText, std::nullopt);

    // The window read late is read on the next tick.
    h.ocrHold = nullptr;
    h.tick();
    EXPECT_EQ(h.ocrCalls.size(), 2);
    EXPECT_EQ(h.samples()[2].ocrText, QStringLiteral("화면 글자"));
}

TEST_F(CollectorSampling, PauseRightAfterStart_TakesNoFirstSample)
{
    h.collector().start();
    h.collector().pause(std::nullopt);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(h.samples().isEmpty());
    EXPECT_TRUE(h.ocrCalls.isEmpty());
}

TEST_F(CollectorSampling, PermissionChange_IsAnnouncedByTheCollector)
{
    int announcements = 0;
    QObject::connect(&h.collector(), &CollectorService::changed, [&] { ++announcements; });
    h.permissionProbe.screenRecording = false;
    runSync(h.collector().permissions().refresh());
    EXPECT_GE(announcements, 1);
}
