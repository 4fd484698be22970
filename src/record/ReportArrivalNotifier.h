#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

namespace corvel {

class Clock;
class FocusReportsRepository;
class SystemNotifier;
class UserDefaults;
struct FocusReport;

// Announces a newly arrived daily report on the desktop: checks at start and every 600 s,
// remembers the newest daily report it saw, and posts one alert for a report that is new and
// under six hours old. The first check only remembers. A click on any alert of the program
// opens the dashboard on the record page.
class ReportArrivalNotifier : public QObject {
    Q_OBJECT
public:
    static constexpr auto lastNotifiedKey = "focus.lastNotifiedReportId";
    static constexpr int intervalSeconds = 600;
    static constexpr qint64 freshSeconds = 6 * 3600;

    // Without a notifier it checks and remembers but posts nothing.
    ReportArrivalNotifier(FocusReportsRepository& repository, UserDefaults& defaults, SystemNotifier* notifier,
                          Clock& clock, QObject* parent = nullptr);

    // Once; later calls do nothing.
    void start();
    // One check, skipped while the last one still waits for the server (an older answer
    // arriving late would store an older id and announce the newest report twice).
    void tick();
    bool isChecking() const { return m_checking; }

    // "어제보다 1시간 15분 더 집중했어요", "… 적게 …", or the arrival text within ±9 minutes.
    static QString notificationTitle(const FocusReport& report);
    static QString notificationIdentifier(const FocusReport& report);

private:
    static QCoro::Task<void> check(QPointer<ReportArrivalNotifier> self);
    void handle(const QList<FocusReport>& reports);

    FocusReportsRepository& m_repository;
    UserDefaults& m_defaults;
    SystemNotifier* m_notifier;
    Clock& m_clock;
    bool m_started = false;
    bool m_checking = false;
};

} // namespace corvel
