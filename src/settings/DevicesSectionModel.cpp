#include "settings/DevicesSectionModel.h"

#include "backend/DateHelpers.h"
#include "backend/SupabaseSync.h"
#include "collect/CollectorService.h"
#include "core/Clock.h"
#include "core/Task.h"
#include "core/UserDefaults.h"

#include <QPointer>

namespace corvel {

namespace {
const QString collectKey = QStringLiteral("focus.collectOnThisMac");
}

bool collectOnThisMacPreference(const UserDefaults& defaults)
{
    return defaults.boolValue(collectKey).value_or(true);
}

int DeviceRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant DeviceRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    const auto& row = m_rows[index.row()];
    switch (role) {
    case DeviceIdRole: return row.deviceId;
    case NameRole: return row.name;
    case IsThisDeviceRole: return row.isThisDevice;
    case StatusRole: return row.status;
    default: return {};
    }
}

QHash<int, QByteArray> DeviceRowsModel::roleNames() const
{
    return {{DeviceIdRole, "deviceId"}, {NameRole, "name"}, {IsThisDeviceRole, "isThisDevice"}, {StatusRole, "status"}};
}

void DeviceRowsModel::assign(const QList<DeviceListRow>& rows)
{
    syncRows(m_rows, rows, [](const DeviceListRow& row) { return row.deviceId; });
}

DevicesSectionModel::DevicesSectionModel(SupabaseSync& sync, CollectorService& collector, UserDefaults& defaults,
                                         Clock& clock, QTimeZone zone, QString thisDeviceId, QObject* parent)
    : QObject(parent)
    , m_sync(sync)
    , m_collector(collector)
    , m_defaults(defaults)
    , m_clock(clock)
    , m_zone(std::move(zone))
    , m_thisDeviceId(std::move(thisDeviceId))
{
    connect(&m_defaults, &UserDefaults::changed, this, [this](const QString& key) {
        if (key != collectKey) return;
        Q_EMIT collectsHereChanged();
        syncRows();
    });
}

bool DevicesSectionModel::collectsHere() const
{
    return collectOnThisMacPreference(m_defaults);
}

void DevicesSectionModel::setCollectsHere(bool collects)
{
    m_defaults.setBool(collectKey, collects);
    if (collects) {
        m_collector.setPausedUntil(std::nullopt);
        m_collector.setPaused(false);
    } else {
        m_collector.pause(std::nullopt);
    }
}

void DevicesSectionModel::load()
{
    spawn(loadNow());
}

QCoro::Task<void> DevicesSectionModel::loadNow()
{
    QPointer<DevicesSectionModel> self(this);
    std::optional<QList<FocusDeviceRow>> rows;
    try {
        rows = co_await m_sync.fetchDevices();
    } catch (...) {
        // Silent: with no list the reload button shows, with one the list stays.
    }
    if (!self) co_return;
    if (rows) m_devices = *rows;
    const bool failed = !rows && m_devices.isEmpty();
    if (failed != m_loadFailed) {
        m_loadFailed = failed;
        Q_EMIT loadFailedChanged();
    }
    syncRows();
}

QString DevicesSectionModel::ageText(const QString& lastSeenAt, const QDateTime& now, const QTimeZone& zone)
{
    const auto seen = parseISO8601(lastSeenAt);
    if (!seen) return QStringLiteral("기록 시각 모름");
    const qint64 age = seen->secsTo(now);
    if (age < 120) return QStringLiteral("방금 기록");
    if (age < 3600) return QStringLiteral("%1분 전 기록").arg(age / 60);
    if (age < 43'200 && seen->toTimeZone(zone).date() == now.toTimeZone(zone).date())
        return QStringLiteral("%1시간 전 기록").arg(age / 3600);
    return DatePatternFormatter(QStringLiteral("ko_KR"), QStringLiteral("M월 d일 HH:mm"), zone).format(*seen)
        + QStringLiteral(" 기록");
}

void DevicesSectionModel::syncRows()
{
    const QDateTime now = m_clock.now();
    const bool collects = collectsHere();
    QList<DeviceListRow> rows;
    for (const auto& device : std::as_const(m_devices)) {
        const bool here = device.deviceId == m_thisDeviceId;
        rows.append({device.deviceId, device.name, here,
                     here && !collects ? QStringLiteral("기록 꺼 둠") : ageText(device.lastSeenAt, now, m_zone)});
    }
    m_rowsModel.assign(rows);
}

} // namespace corvel
