#include "core/Error.h"
#include "core/NotificationCenter.h"
#include "core/Task.h"

#include "RunSync.h"

#include <QCoroTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace corvel;

namespace {

QCoro::Task<int> later(int v, bool fail)
{
    QTimer timer;
    timer.start(5);
    co_await timer;
    if (fail) throw Error(QStringLiteral("실패했어요"));
    co_return v;
}

} // namespace

TEST(Tasks, RunSync_ReturnsValueAndRethrowsTypedError)
{
    EXPECT_EQ(test::runSync(later(7, false)), 7);
    try {
        test::runSync(later(7, true));
        FAIL() << "expected an error";
    } catch (const Error& e) {
        EXPECT_EQ(e.description(), QStringLiteral("실패했어요"));
    }
}

TEST(Tasks, Spawn_RunsToTheEndWithoutItsCallerAndSwallowsFailure)
{
    auto finished = std::make_shared<int>(0);
    spawn([](std::shared_ptr<int> f) -> QCoro::Task<void> {
        co_await later(1, false);
        ++*f;
    }(finished));
    spawn(later(1, true));
    EXPECT_TRUE(test::waitUntil([&] { return *finished == 1; }));
}

TEST(NotificationCenter, Observe_FiltersByNameAndEndsWithContext)
{
    auto context = std::make_unique<QObject>();
    QVariantList seen;
    NotificationCenter::instance().observe(Notifications::signedOut, context.get(),
                                           [&](const QVariant& o) { seen << o; });
    NotificationCenter::instance().post(Notifications::signedOut);
    NotificationCenter::instance().post(Notifications::openDashboard, 1);
    NotificationCenter::instance().post(Notifications::signedOut, QStringLiteral("x"));
    context.reset();
    NotificationCenter::instance().post(Notifications::signedOut);
    ASSERT_EQ(seen.size(), 2);
    EXPECT_FALSE(seen[0].isValid());
    EXPECT_EQ(seen[1].toString(), QStringLiteral("x"));
}

TEST(Error, Describe_GivesKoreanTextOfAnyFailure)
{
    EXPECT_EQ(describe(std::make_exception_ptr(Error(QStringLiteral("로그인이 필요해요")))),
              QStringLiteral("로그인이 필요해요"));
    EXPECT_EQ(describe(std::make_exception_ptr(42)), QStringLiteral("잠시 후 다시 시도해 주세요"));
}
