#include "record/DayFlowModel.h"

#include "core/Color.h"
#include "record/data/KeyedVariantRows.h"

#include <QVariantList>

namespace corvel {

namespace {

QString minutesText(double minutes) { return QString::number(shownMinutes(minutes)) + QStringLiteral("분"); }

} // namespace

DayFlowModel::DayFlowModel(QObject* parent)
    : QObject(parent)
    , m_hanilName([](const QString&) { return QString(); })
    , m_strip(new KeyedVariantRows({ "key", "hour", "level", "hasEvent", "isBest", "accessibleName" }, this))
    , m_rows(new KeyedVariantRows({ "key", "kind", "hour", "level", "isOpen", "events", "lines", "moreLines",
                                    "summary", "awayText", "rangeText" },
                                  this))
{
}

void DayFlowModel::setDay(const HanilDay& day, HanilNameLookup hanilName)
{
    const bool otherDay = !m_hasDay || m_day.day != day.day;
    m_day = day;
    m_hasDay = true;
    m_hanilName = std::move(hanilName);
    if (otherDay) setExpandedHour(-1);

    m_peakTitle.clear();
    m_peakDetail.clear();
    if (day.bestHour) {
        for (const HanilHourEntry& entry : day.hours) {
            if (entry.hour != *day.bestHour) continue;
            if (entry.top && !entry.top->isEmpty()) {
                const HanilHourTop& first = entry.top->front();
                m_peakTitle = QStringLiteral("%1시에 가장 몰입했어요").arg(*day.bestHour);
                m_peakDetail = QStringLiteral("· ") + m_hanilName(first.hanilId.value_or(QString())) + QLatin1Char(' ')
                               + minutesText(first.minutes);
            }
            break;
        }
    }

    const QSet<qint64> starts = calendarStartHours(day);
    QList<QVariantMap> strip;
    for (const HanilHourEntry& entry : visibleHourEntries(day.hours, starts)) {
        QString state = entry.level > 0 ? QStringLiteral("몰입도 %1").arg(entry.level)
                        : entry.away > 0 ? QStringLiteral("자리 비움")
                                         : QStringLiteral("기록 없음");
        strip << QVariantMap { { "key", QString::number(entry.hour) },
                               { "hour", int(entry.hour) },
                               { "level", int(entry.level) },
                               { "hasEvent", starts.contains(entry.hour) },
                               { "isBest", day.bestHour && *day.bestHour == entry.hour },
                               { "accessibleName", QString::number(entry.hour) + QStringLiteral("시 ") + state } };
    }
    m_strip->set(strip);
    rebuildRows();
    Q_EMIT dayChanged();
}

void DayFlowModel::tapStrip(int hour) { setExpandedHour(hour); }

void DayFlowModel::tapRow(int hour) { setExpandedHour(m_expandedHour == hour ? -1 : hour); }

void DayFlowModel::setExpandedHour(int hour)
{
    if (m_expandedHour == hour) return;
    m_expandedHour = hour;
    Q_EMIT expandedHourChanged();
    if (m_hasDay) rebuildRows();
}

void DayFlowModel::rebuildRows()
{
    const QSet<qint64> starts = calendarStartHours(m_day);
    const auto named = [this](const HanilHourEntry& entry) { return hasNamedTop(entry, m_hanilName); };
    QList<QVariantMap> rows;
    for (const DayFlowRow& row : flowRows(m_day.hours, calendarCoveredHours(m_day), starts, named)) {
        if (row.kind == DayFlowRow::Kind::Collapsed) {
            rows << QVariantMap { { "key", row.id() },
                                  { "kind", QStringLiteral("collapsed") },
                                  { "hour", int(row.from) },
                                  { "rangeText", QStringLiteral("%1시 – %2시").arg(row.from).arg(row.to) } };
            continue;
        }
        const HanilHourEntry& entry = row.entry;
        const bool open = m_expandedHour == entry.hour;

        // Events starting in this hour, then those running through it.
        QVariantList events;
        const auto addEvent = [&events](const HanilCalendarEntry& e) {
            events << QVariantMap { { "title", e.title }, { "recorded", e.status == QStringLiteral("recorded") } };
        };
        for (const HanilCalendarEntry& e : m_day.calendar)
            if (hourOf(e.start) == entry.hour) addEvent(e);
        for (const HanilCalendarEntry& e : m_day.calendar)
            if (hourOf(e.start) < entry.hour && entry.hour < hourOf(e.end)) addEvent(e);

        QVariantList lines;
        QVariantList more;
        for (const HanilHourTop& top : entry.top.value_or(QList<HanilHourTop>())) {
            const QString name = m_hanilName(top.hanilId.value_or(QString()));
            if (name.isEmpty()) continue;
            (lines.size() < 3 ? lines : more) << QVariantMap { { "name", name }, { "minutesText", minutesText(top.minutes) } };
        }
        const bool showsMore = open && !more.isEmpty();
        rows << QVariantMap { { "key", row.id() },
                              { "kind", QStringLiteral("hour") },
                              { "hour", int(entry.hour) },
                              { "level", int(entry.level) },
                              { "isOpen", open },
                              { "events", events },
                              { "lines", lines },
                              { "moreLines", showsMore ? more : QVariantList() },
                              { "summary", hourSummaryText(open ? 0 : more.size(), entry.away) },
                              { "awayText", showsMore && entry.away >= 10.0
                                                ? QStringLiteral("자리 비움 %1분").arg(shownMinutes(entry.away))
                                                : QString() } };
    }
    m_rows->set(rows);
    Q_EMIT rowsChanged();
}

QColor DayFlowModel::levelColor(int level, const QColor& secondary)
{
    const auto faint = [&secondary](double opacity) {
        QColor c = secondary;
        c.setAlphaF(float(secondary.alphaF() * opacity));
        return c;
    };
    const auto accent = [](double opacity) {
        const auto [r, g, b] = rgbComponents(QStringLiteral("#E8B75C"));
        return QColor::fromRgbF(float(r), float(g), float(b), float(opacity));
    };
    switch (level) {
    case 0: return faint(0.15);
    case 1: return accent(0.16);
    case 2: return accent(0.32);
    case 3: return accent(0.52);
    case 4: return accent(0.76);
    case 5: return accent(1.0);
    default: return faint(0.12);
    }
}

} // namespace corvel
