#include "record/ReportArrivalNotifier.h"

#include "backend/DateHelpers.h"
#include "core/Clock.h"
#include "core/NotificationCenter.h"
#include "core/Task.h"
#include "core/UserDefaults.h"
#include "core/UuidText.h"
#include "platform/SystemNotifier.h"
#include "record/FocusReportsRepository.h"

#include <QTimer>

#include <limits>

namespace corvel {

ReportArrivalNotifier::ReportArrivalNotifier(FocusReportsRepository& repository, UserDefaults& defaults,
                                             SystemNotifier* notifier, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_repository(repository)
    , m_defaults(defaults)
    , m_notifier(notifier)
    , m_clock(clock)
{
}

void ReportArrivalNotifier::start()
{
    if (m_started) return;
    m_started = true;
    if (m_notifier) {
        SystemNotifier::setActivationHandler([](const QString&) {
            NotificationCenter::instance().post(Notifications::openDashboard);
            NotificationCenter::instance().post(Notifications::openRecord);
        });
    }
    tick();
    auto* timer = new QTimer(this);
    timer->setInterval(intervalSeconds * 1000);
    connect(timer, &QTimer::timeout, this, &ReportArrivalNotifier::tick);
    timer->start();
}

void ReportArrivalNotifier::tick()
{
    if (m_checking) return;
    spawn(check(QPointer(this)));
}

QCoro::Task<void> ReportArrivalNotifier::check(QPointer<ReportArrivalNotifier> self)
{
    self->m_checking = true;
    QList<FocusReport> reports;
    try {
        reports = co_await self->m_repository.fetchReports();
    } catch (...) {
        // Nothing stored or shown; the next tick tries again.
        if (self) self->m_checking = false;
        co_return;
    }
    if (!self) co_return;
    self->m_checking = false;
    self->handle(reports);
}

void ReportArrivalNotifier::handle(const QList<FocusReport>& reports)
{
    const FocusReport* newest = nullptr;
    for (const FocusReport& report : reports) {
        if (report.type != ReportType::Daily) continue;
        if (!newest || report.createdAt > newest->createdAt) newest = &report;
    }
    if (!newest) return;

    const QString key = QString::fromLatin1(lastNotifiedKey);
    const auto previous = m_defaults.text(key);
    const QString id = canonicalUuidText(newest->id);
    m_defaults.setText(key, id);
    if (!previous || *previous == id) return;
    if (newest->createdAt.secsTo(m_clock.now()) >= freshSeconds) return;
    if (!m_notifier) return;

    const ReportContent& content = newest->content;
    SystemNotification notification;
    notification.identifier = notificationIdentifier(*newest);
    notification.title = notificationTitle(*newest);
    notification.body = content.verdict.isEmpty() ? content.summary : content.verdict;
    notification.playsDefaultSound = true;
    m_notifier->post(notification);
}

QString ReportArrivalNotifier::notificationTitle(const FocusReport& report)
{
    const auto delta = report.content.effectiveHeadline().deltaYesterdayMinutes;
    if (delta && *delta >= 10)
        return QStringLiteral("어제보다 ") + formatKoreanDuration(*delta) + QStringLiteral(" 더 집중했어요");
    if (delta && *delta <= -10) {
        const qint64 magnitude = *delta == std::numeric_limits<qint64>::min() ? std::numeric_limits<qint64>::max() : -*delta;
        return QStringLiteral("어제보다 ") + formatKoreanDuration(magnitude) + QStringLiteral(" 적게 집중했어요");
    }
    return QStringLiteral("오늘의 리포트가 도착했어요");
}

QString ReportArrivalNotifier::notificationIdentifier(const FocusReport& report)
{
    return QStringLiteral("focus.report.") + canonicalUuidText(report.id);
}

} // namespace corvel
