#include "ui/ToastController.h"


#include <gtest/gtest.h>

using namespace corvel;

namespace {

struct Toast : ::testing::Test {
    ManualClock clock;
    ToastController toast{clock};

    void after(qint64 ms)
    {
        clock.advanceMs(ms);
        toast.tick();
    }
};

} // namespace

TEST_F(Toast, UntouchedToast_HidesFourSecondsAfterItAppeared)
{
    toast.show(QStringLiteral("할일을 완료했어요"));
    after(3999);
    EXPECT_TRUE(toast.isShown());
    after(1);
    EXPECT_FALSE(toast.isShown());
    EXPECT_EQ(toast.message(), QString());
}

TEST_F(Toast, SameTextAgain_DoesNotExtendItsTime)
{
    int changes = 0;
    QObject::connect(&toast, &ToastController::messageChanged, [&] { ++changes; });
    toast.show(QStringLiteral("저장했어요"));
    after(2000);
    toast.show(QStringLiteral("저장했어요"));
    EXPECT_EQ(changes, 1);
    after(2000);
    EXPECT_FALSE(toast.isShown());
}

TEST_F(Toast, NewText_StartsACountdownOfItsOwn)
{
    toast.show(QStringLiteral("첫 번째"));
    after(3000);
    toast.show(QStringLiteral("두 번째"));
    after(1500); // the first text's deadline has passed
    EXPECT_EQ(toast.message(), QStringLiteral("두 번째"));
    after(2499);
    EXPECT_TRUE(toast.isShown());
    after(1);
    EXPECT_FALSE(toast.isShown());
}

TEST_F(Toast, Action_RunsFirstThenHides)
{
    toast.show(QStringLiteral("삭제했어요"));
    QString shownDuringAction;
    int runs = 0;
    QObject::connect(&toast, &ToastController::actionTriggered, [&] {
        ++runs;
        shownDuringAction = toast.message();
    });
    toast.triggerAction();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(shownDuringAction, QStringLiteral("삭제했어요"));
    EXPECT_FALSE(toast.isShown());
}

TEST_F(Toast, NoMessage_StartsNoCountdown)
{
    int changes = 0;
    QObject::connect(&toast, &ToastController::messageChanged, [&] { ++changes; });
    toast.dismiss();
    after(5000);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(toast.isShown());
}
