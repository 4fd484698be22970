#include "platform/ocr/ScreenTextThread.h"

#include "FakeScreenCapture.h"
#include "FakeTextRecognizer.h"
#include "RunSync.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <sched.h>

using namespace corvel;

namespace {

// Reads at idle priority wait for a free core: on a busy machine that takes a while.
constexpr int idleReadWaitMs = 300'000;

std::optional<QString> waitFor(QFuture<std::optional<QString>> future)
{
    EXPECT_TRUE(test::waitUntil([&] { return future.isFinished(); }, idleReadWaitMs));
    return future.isFinished() ? future.result() : std::nullopt;
}

} // namespace

TEST(ScreenTextThread, ReadsRunOnOneThreadOfTheirOwnAtIdlePriority)
{
    test::FakeTextRecognizer recognizer;
    ScreenTextThread thread(recognizer);
    int policies[2] = {-1, -1};
    QThread* threads[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i) {
        const auto text = waitFor(thread.run([&, i](const std::function<bool()>&) -> std::optional<QString> {
            policies[i] = sched_getscheduler(0);
            threads[i] = QThread::currentThread();
            return QStringLiteral("화면 %1").arg(i);
        }));
        EXPECT_EQ(text, QStringLiteral("화면 %1").arg(i));
    }
    EXPECT_EQ(policies[0], SCHED_IDLE);
    EXPECT_EQ(policies[1], SCHED_IDLE);
    EXPECT_EQ(threads[0], threads[1]);
    EXPECT_NE(threads[0], QThread::currentThread());
    // The main thread keeps its own scheduling.
    EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER);
}

TEST(ScreenTextThread, QuietSpell_GivesTheEngineAndTheCaptureMemoryBack_EachTimeAfterReading)
{
    test::FakeTextRecognizer recognizer;
    test::FakeScreenCapture capture;
    ScreenTextThread thread(recognizer, std::chrono::milliseconds(20), &capture);
    const auto read = [](const std::function<bool()>&) { return std::optional<QString>(QStringLiteral("글자")); };
    waitFor(thread.run(read));
    EXPECT_TRUE(test::waitUntil([&] { return recognizer.releases == 1 && capture.releases == 1; }, idleReadWaitMs));
    waitFor(thread.run(read));
    EXPECT_TRUE(test::waitUntil([&] { return recognizer.releases == 2 && capture.releases == 2; }, idleReadWaitMs));
    // No read, no release: the spell starts only with a read.
    QCoreApplication::processEvents();
    EXPECT_EQ(recognizer.releases, 2);
    EXPECT_EQ(capture.releases, 2);
}

TEST(ScreenTextThread, Finish_EndsARunningRead_ReleasesAndAnswersLaterReadsWithNothing)
{
    test::FakeTextRecognizer recognizer;
    ScreenTextThread thread(recognizer);
    std::atomic<bool> started{false};
    std::atomic<int> linesRead{0};
    auto running = thread.run([&](const std::function<bool()>& stopping) -> std::optional<QString> {
        started = true;
        while (!stopping()) {
            ++linesRead;
            QThread::msleep(1);
        }
        return QStringLiteral("읽던 줄");
    });
    ASSERT_TRUE(test::waitUntil([&] { return started.load(); }, idleReadWaitMs));
    thread.finish();
    EXPECT_TRUE(running.isFinished());
    EXPECT_EQ(running.result(), QStringLiteral("읽던 줄"));
    EXPECT_EQ(recognizer.releases, 1);

    bool called = false;
    const auto after = waitFor(thread.run([&](const std::function<bool()>&) {
        called = true;
        return std::optional<QString>(QStringLiteral("늦은 읽기"));
    }));
    EXPECT_EQ(after, std::nullopt);
    EXPECT_FALSE(called);
    thread.finish(); // again: nothing more
    EXPECT_EQ(recognizer.releases, 1);
}
