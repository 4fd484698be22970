// A sensor part made on the main thread at its first use, whichever thread asks first.

#include "platform/wayland/MainThreadPart.h"

#include <QCoreApplication>
#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/qtestsupport_core.h>

#include <gtest/gtest.h>

#include <thread>

namespace corvel {
namespace {

struct Part {
    QThread* madeOn = nullptr;
};

TEST(MainThreadPart, AskedFromAnotherThread_IsMadeOnceOnTheMainThreadAtItsNextTurn)
{
    int made = 0;
    auto part = MainThreadPart<Part>::make([&] {
        ++made;
        return std::make_unique<Part>(Part {QThread::currentThread()});
    });
    // Two asks from a worker before the main thread turns: none yet, and one making queued.
    std::pair<Part*, Part*> asked {};
    // A thread of its own, waited for without turning the main thread's loop.
    std::thread([&] { asked = {part->get(), part->get()}; }).join();
    EXPECT_EQ(asked, (std::pair<Part*, Part*> {nullptr, nullptr}));
    EXPECT_EQ(made, 0);

    ASSERT_TRUE(QTest::qWaitFor([&] { return made > 0; }, 30'000));
    Part* onMain = part->get();
    ASSERT_NE(onMain, nullptr);
    EXPECT_EQ(onMain->madeOn, QCoreApplication::instance()->thread());
    // Every later ask, from any thread, gets the same part.
    auto later = QtConcurrent::run([&] { return part->get(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return later.isFinished(); }, 30'000));
    EXPECT_EQ(later.result(), onMain);
    EXPECT_EQ(made, 1);
}

TEST(MainThreadPart, AFailedMaking_IsNotTriedAgain)
{
    int made = 0;
    auto part = MainThreadPart<Part>::make([&]() -> std::unique_ptr<Part> {
        ++made;
        return nullptr;
    });
    EXPECT_EQ(part->get(), nullptr);
    EXPECT_EQ(part->get(), nullptr);
    EXPECT_EQ(made, 1);
}

TEST(MainThreadPart, GoneBeforeTheMainThreadTurns_IsNotMade)
{
    int made = 0;
    auto part = MainThreadPart<Part>::make([&] {
        ++made;
        return std::make_unique<Part>();
    });
    Part* asked = nullptr;
    std::thread([&] { asked = part->get(); }).join();
    EXPECT_EQ(asked, nullptr);
    part.reset();
    // The queued making finds no part left and does nothing.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(made, 0);
}

} // namespace
} // namespace corvel
