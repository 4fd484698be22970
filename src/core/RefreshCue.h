#pragma once

#include <QObject>
#include <QTimer>

namespace corvel {

// When an open page reads again what another computer of the same person may have written since
// its last read: as the application comes back to the front, and every minute while the page
// exists (a dashboard page exists only while its window is open). A read at the front restarts
// the minute.
class RefreshCue : public QObject {
    Q_OBJECT
public:
    static constexpr int defaultPeriodMs = 60'000;

    explicit RefreshCue(QObject* parent = nullptr, int periodMs = defaultPeriodMs);

Q_SIGNALS:
    void due();

private:
    QTimer m_period;
};

} // namespace corvel
