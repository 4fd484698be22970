#include "FakeSystemNotifier.h"
#include "RunSync.h"

#include "core/Clock.h"
#include "core/NotificationCenter.h"
#include "core/UserDefaults.h"
#include "core/UuidText.h"
#include "record/FocusReportsRepository.h"
#include "record/ReportArrivalNotifier.h"

#include <QCoroSignal>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace corvel;
using namespace corvel::test;

namespace {

// Reports in memory; a fetch can be held until release() or made to fail.
class FakeReports : public QObject, public FocusReportsRepository {
    Q_OBJECT
public:
    QList<FocusReport> reports;
    bool hold = false;
    bool fail = false;
    int fetches = 0;

    QCoro::Task<QList<FocusReport>> fetchReports() override
    {
        ++fetches;
        const QList<FocusReport> answer = reports; // what the server held when asked
        if (hold) co_await qCoro(this, &FakeReports::released);
        if (fail) throw std::runtime_error("offline");
        co_return answer;
    }
    void release() { Q_EMIT released(); }

Q_SIGNALS:
    void released();
};

class ReportArrivalNotifierTest : public ::testing::Test {
protected:
    FocusReport report(const QDateTime& createdAt, ReportType type = ReportType::Daily, const char* verdict = "잘했어요")
    {
        FocusReport r;
        r.id = QUuid::createUuid();
        r.type = type;
        r.periodStart = r.periodEnd = QDateTime(createdAt.date(), QTime(0, 0), Qt::UTC);
        r.content.verdict = QString::fromUtf8(verdict);
        r.content.summary = QStringLiteral("요약");
        r.createdAt = createdAt;
        return r;
    }

    std::optional<QString> stored() const { return defaults.text(ReportArrivalNotifier::lastNotifiedKey); }

    ManualClock clock { QDateTime(QDate(2025, 3, 5), QTime(12, 0), Qt::UTC) };
    UserDefaults defaults;
    FakeReports repository;
    FakeSystemNotifier system;
    ReportArrivalNotifier notifier { repository, defaults, &system, clock };
};

} // namespace

TEST_F(ReportArrivalNotifierTest, FirstCheckOnlyRemembersThenANewFreshReportIsAnnouncedOnce)
{
    const FocusReport old = report(clock.now().addDays(-1));
    repository.reports = { old };
    notifier.start();
    EXPECT_EQ(stored(), canonicalUuidText(old.id));
    EXPECT_TRUE(system.posted.isEmpty());
    const auto* timer = notifier.findChild<QTimer*>();
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->interval(), 600'000);

    const FocusReport fresh = report(clock.now().addSecs(-(5 * 3600 + 59 * 60)));
    repository.reports = { fresh, old };
    notifier.tick();
    ASSERT_EQ(system.posted.size(), 1);
    EXPECT_EQ(system.posted[0].identifier, QStringLiteral("focus.report.") + canonicalUuidText(fresh.id));
    EXPECT_EQ(system.posted[0].body, QStringLiteral("잘했어요"));
    EXPECT_TRUE(system.posted[0].playsDefaultSound);
    notifier.tick();
    EXPECT_EQ(system.posted.size(), 1);
    notifier.start(); // a second start changes nothing
    EXPECT_EQ(repository.fetches, 3);
}

TEST_F(ReportArrivalNotifierTest, StaleWeeklyAndFailedChecksPostNothing)
{
    defaults.setText(ReportArrivalNotifier::lastNotifiedKey, QStringLiteral("earlier"));
    // Six hours old: remembered, not announced.
    const FocusReport stale = report(clock.now().addSecs(-6 * 3600));
    repository.reports = { stale };
    notifier.tick();
    EXPECT_EQ(stored(), canonicalUuidText(stale.id));

    // Weekly only: the key stays.
    repository.reports = { report(clock.now(), ReportType::Weekly) };
    notifier.tick();
    EXPECT_EQ(stored(), canonicalUuidText(stale.id));

    // A failed fetch stores nothing; the next tick tries again and announces, summary as body.
    const FocusReport fresh = report(clock.now().addSecs(60), ReportType::Daily, ""); // ahead of the clock: fresh
    repository.reports = { report(clock.now(), ReportType::Weekly), fresh };
    repository.fail = true;
    notifier.tick();
    EXPECT_EQ(stored(), canonicalUuidText(stale.id));
    repository.fail = false;
    notifier.tick();
    ASSERT_EQ(system.posted.size(), 1);
    EXPECT_EQ(system.posted[0].body, QStringLiteral("요약"));
}

TEST_F(ReportArrivalNotifierTest, ATickWhileACheckWaitsIsSkipped)
{
    defaults.setText(ReportArrivalNotifier::lastNotifiedKey, QStringLiteral("earlier"));
    const FocusReport first = report(clock.now().addSecs(-60));
    repository.reports = { first };
    repository.hold = true;
    notifier.tick();
    const FocusReport second = report(clock.now());
    repository.reports = { second, first };
    notifier.tick(); // the older answer is still out
    EXPECT_EQ(repository.fetches, 1);
    repository.hold = false;
    repository.release();
    ASSERT_TRUE(waitUntil([&] { return !notifier.isChecking(); }));
    notifier.tick();
    ASSERT_EQ(system.posted.size(), 2);
    EXPECT_EQ(system.posted[1].identifier, ReportArrivalNotifier::notificationIdentifier(second));
    notifier.tick();
    EXPECT_EQ(system.posted.size(), 2);
}

TEST_F(ReportArrivalNotifierTest, TitlesCompareWithYesterdayBeyondNineMinutes)
{
    const struct {
        std::optional<qint64> delta;
        const char* title;
    } cases[] = {
        { 75, "어제보다 1시간 15분 더 집중했어요" }, { 10, "어제보다 10분 더 집중했어요" },
        { 9, "오늘의 리포트가 도착했어요" },        { -9, "오늘의 리포트가 도착했어요" },
        { -10, "어제보다 10분 적게 집중했어요" },    { -120, "어제보다 2시간 적게 집중했어요" },
        { std::nullopt, "오늘의 리포트가 도착했어요" },
    };
    for (const auto& c : cases) {
        FocusReport r = report(clock.now());
        r.content.headline = ReportHeadline {};
        r.content.headline->deltaYesterdayMinutes = c.delta;
        EXPECT_EQ(ReportArrivalNotifier::notificationTitle(r), QString::fromUtf8(c.title));
    }
}

TEST_F(ReportArrivalNotifierTest, ClickingAnyAlertOpensTheDashboardThenTheRecordPage)
{
    notifier.start();
    QStringList heard;
    QObject context;
    for (const QString& name : { Notifications::openDashboard, Notifications::openRecord, Notifications::openRoute })
        NotificationCenter::instance().observe(name, &context, [&heard, name](const QVariant&) { heard << name; });
    system.activate(QStringLiteral("focus.ai.offline.1"));
    EXPECT_EQ(heard, (QStringList { Notifications::openDashboard, Notifications::openRecord }));
    SystemNotifier::setActivationHandler({});
}

#include "ReportArrivalNotifierTest.moc"
