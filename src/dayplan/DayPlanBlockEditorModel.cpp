#include "dayplan/DayPlanBlockEditorModel.h"

#include "backend/DateHelpers.h"
#include "calendar/data/ScheduleEvent.h"
#include "core/UuidText.h"
#include "dayplan/data/DayPlanBlockRow.h"
#include "dayplan/data/DayPlanMath.h"

#include <algorithm>

namespace corvel {

DayPlanBlockEditorModel::DayPlanBlockEditorModel(QString title, DayPlanBlock block, bool isDone, const QDateTime& day,
                                                 QObject* parent)
    : QObject(parent)
    , m_title(std::move(title))
    , m_block(std::move(block))
    , m_isDone(isDone)
    , m_duration(m_block.endMinute - m_block.startMinute)
    , m_options { 15, 30, 45, 60, 90, 120, 180 }
{
    const QTime start = DayPlanMath::dateAtMinute(m_block.startMinute, day).toTimeZone(kstTimeZone()).time();
    m_hour = start.hour();
    m_minute = start.minute();
    if (!m_options.contains(m_duration)) {
        m_options.append(m_duration);
        std::sort(m_options.begin(), m_options.end());
    }
}

QString DayPlanBlockEditorModel::blockId() const
{
    return canonicalUuidText(m_block.id);
}

QStringList DayPlanBlockEditorModel::durationLabels() const
{
    QStringList labels;
    for (int minutes : m_options)
        labels.append(formatScheduleDuration(minutes));
    return labels;
}

QString DayPlanBlockEditorModel::rangeText() const
{
    return dayPlanTimeRangeText(startMinute(), endMinute());
}

QString DayPlanBlockEditorModel::cutNotice() const
{
    if (startMinute() + m_duration <= 1440) return {};
    return QStringLiteral("하루는 자정에 끝나서 ") + formatScheduleDuration(endMinute() - startMinute())
           + QStringLiteral("으로 저장돼요");
}

bool DayPlanBlockEditorModel::hasChanges() const
{
    return startMinute() != m_block.startMinute || endMinute() != m_block.endMinute;
}

void DayPlanBlockEditorModel::setStart(int hour, int minute)
{
    hour = std::clamp(hour, 0, 23);
    minute = std::clamp(minute, 0, 59);
    if (hour == m_hour && minute == m_minute) return;
    m_hour = hour;
    m_minute = minute;
    Q_EMIT changed();
}

void DayPlanBlockEditorModel::setDurationIndex(int index)
{
    if (index >= 0 && index < m_options.size()) setDuration(m_options[index]);
}

void DayPlanBlockEditorModel::setDuration(int minutes)
{
    if (minutes == m_duration) return;
    m_duration = minutes;
    Q_EMIT changed();
}

void DayPlanBlockEditorModel::save()
{
    if (!hasChanges()) return; // the button is disabled; Return must not slip past it
    Q_EMIT saveRequested(startMinute(), endMinute());
}

} // namespace corvel
