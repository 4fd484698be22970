#pragma once

#include "dayplan/data/DayPlanRepository.h"

#include <QDateTime>
#include <QObject>
#include <QQmlEngine>
#include <QStringList>

namespace corvel {

// The block editor's state: a start (Korean hour and minute) and a length picked from a fixed
// menu. It writes nothing; its four actions leave as signals for the timeline to carry out.
class DayPlanBlockEditorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the day timeline")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString blockId READ blockId CONSTANT)
    Q_PROPERTY(bool hasTodo READ hasTodo CONSTANT)
    Q_PROPERTY(bool isDone READ isDone CONSTANT)
    Q_PROPERTY(int startHour READ startHour NOTIFY changed)
    Q_PROPERTY(int startMinuteOfHour READ startMinuteOfHour NOTIFY changed)
    Q_PROPERTY(int duration READ duration NOTIFY changed)
    Q_PROPERTY(QStringList durationLabels READ durationLabels CONSTANT)
    Q_PROPERTY(int durationIndex READ durationIndex NOTIFY changed)
    Q_PROPERTY(QString rangeText READ rangeText NOTIFY changed)
    Q_PROPERTY(QString cutNotice READ cutNotice NOTIFY changed)
    Q_PROPERTY(bool hasChanges READ hasChanges NOTIFY changed)

public:
    // `day` is any instant of the plan day; the start is read from it in Korean time.
    DayPlanBlockEditorModel(QString title, DayPlanBlock block, bool isDone, const QDateTime& day,
                            QObject* parent = nullptr);

    QString title() const { return m_title; }
    QString blockId() const;
    const DayPlanBlock& block() const { return m_block; }
    bool hasTodo() const { return m_block.todoId.has_value(); }
    bool isDone() const { return m_isDone; }
    int startHour() const { return m_hour; }
    int startMinuteOfHour() const { return m_minute; }
    int duration() const { return m_duration; }
    // The fixed lengths and, when it is none of them, the block's stored length, ascending.
    const QList<int>& durationOptions() const { return m_options; }
    QStringList durationLabels() const;
    int durationIndex() const { return int(m_options.indexOf(m_duration)); }

    int startMinute() const { return m_hour * 60 + m_minute; }
    int endMinute() const { return std::min(startMinute() + m_duration, 1440); }
    QString rangeText() const;
    // Said when the chosen length runs past midnight: the day's plan ends there, so the block
    // is saved shorter. Empty while it fits.
    QString cutNotice() const;
    bool hasChanges() const;

    Q_INVOKABLE void setStart(int hour, int minute);
    Q_INVOKABLE void setDurationIndex(int index);
    void setDuration(int minutes);

    Q_INVOKABLE void save();
    Q_INVOKABLE void toggleDone() { Q_EMIT toggleDoneRequested(); }
    Q_INVOKABLE void remove() { Q_EMIT deleteRequested(); }
    Q_INVOKABLE void cancel() { Q_EMIT cancelRequested(); }

Q_SIGNALS:
    void changed();
    void saveRequested(int startMinute, int endMinute);
    void toggleDoneRequested();
    void deleteRequested();
    void cancelRequested();

private:
    QString m_title;
    DayPlanBlock m_block;
    bool m_isDone = false;
    int m_hour = 0;
    int m_minute = 0;
    int m_duration = 0;
    QList<int> m_options;
};

} // namespace corvel
