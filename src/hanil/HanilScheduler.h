#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

namespace corvel {

class Clock;
class HanilRepository;
class UserDefaults;

// Asks the server once a Korean day, at the hour the user chose, to organise the day. The day
// is stored before the request goes out, so a declined or failed request (signed out too) is
// not repeated that day. Off until the user switches it on.
class HanilScheduler : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("One scheduler, owned by the dashboard environment")
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(int hour READ hour WRITE setHour NOTIFY hourChanged)
public:
    static constexpr auto enabledKey = "focus.hanilSchedule.enabled";
    static constexpr auto hourKey = "focus.hanilSchedule.hour";
    static constexpr auto lastRunDateKey = "focus.hanilSchedule.lastRunDate";
    static constexpr int defaultHour = 22;

    HanilScheduler(HanilRepository& repository, UserDefaults& defaults, Clock& clock, QObject* parent = nullptr);

    bool enabled() const { return m_enabled; }
    // Stored at once.
    void setEnabled(bool enabled);
    int hour() const { return m_hour; }
    // Clamped into 0…23, then stored.
    void setHour(int hour);

    // Once: a catch-up for today when switched on and the hour has passed, then the minute timer.
    void start();
    // The minute check: requests in the first two minutes of the chosen hour.
    void tick();

Q_SIGNALS:
    void enabledChanged();
    void hourChanged();

private:
    // The Korean day key of now, and whether a request already used it up.
    QString todayKey() const;
    bool ranOn(const QString& dayKey) const;
    void catchUp();
    void run(const QString& dayKey);
    static QCoro::Task<void> request(QPointer<HanilScheduler> self);

    HanilRepository& m_repository;
    UserDefaults& m_defaults;
    Clock& m_clock;
    bool m_enabled = false;
    int m_hour = defaultHour;
    QTimer* m_timer;
    bool m_started = false;
};

} // namespace corvel
