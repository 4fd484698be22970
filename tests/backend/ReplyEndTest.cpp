#include "backend/ReplyEnd.h"

#include "HandReply.h"
#include "RunSync.h"

#include <QCoroTask>
#include <QNetworkRequest>

#include <gtest/gtest.h>

#include <memory>

using namespace corvel;
using corvel::test::HandManager;
using corvel::test::HandReply;
using corvel::test::waitUntil;

namespace {

// Awaits the reply's end, counting how often it goes on; the frame ends with the task.
QCoro::Task<void> awaitEnd(QNetworkReply* reply, std::shared_ptr<int> resumed)
{
    co_await ReplyEnd(reply);
    ++*resumed;
}

} // namespace

// A reply announces its end twice: both before the wait's queued call ran, and once more after the
// waiting coroutine ended. The wait ends once; nothing runs into the ended coroutine (under the
// sanitizers a use after free, in a release build a jump to a freed frame's first word).
TEST(ReplyEnd, AnEndAnnouncedAgain_ResumesTheWaitOnce)
{
    for (const bool beforeTheResume : {true, false}) {
        HandManager manager;
        std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:1/")))));
        auto* hand = static_cast<HandReply*>(reply.get());
        auto resumed = std::make_shared<int>(0);
        {
            auto task = awaitEnd(hand, resumed);
            hand->answer("{}");
            if (beforeTheResume) hand->announceEndAgain();
            ASSERT_TRUE(waitUntil([&] { return *resumed > 0; }, 5'000));
        }
        if (!beforeTheResume) hand->announceEndAgain();
        waitUntil([] { return false; }, 50);
        EXPECT_EQ(*resumed, 1) << (beforeTheResume ? "announced twice at once" : "announced again later");
    }
}

// An end already announced: the wait does not suspend.
TEST(ReplyEnd, AReplyAlreadyEnded_DoesNotWait)
{
    HandManager manager;
    std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:1/")))));
    static_cast<HandReply*>(reply.get())->answer("{}");
    auto resumed = std::make_shared<int>(0);
    auto task = awaitEnd(reply.get(), resumed);
    EXPECT_EQ(*resumed, 1);
}
